#pragma once

#include "util/KioskEnding.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <coroutine>
#include <exception>
#include <vector>
#include <qcoro/qcorotask.h>

enum class RouteKind { Page, Dialog, BottomSheet };

// What a flow still waiting on a route gets when the route goes with the page stack (the
// kiosk ends): the flow ends instead of waiting for ever.
class RouteStackGone : public KioskEnding {
public:
    const char* what() const noexcept override { return "The page stack was closed"; }
};

// What to show: a QML component, its initial properties and how it sits on the stack.
struct RouteSpec {
    QUrl source;
    QVariantMap properties;
    RouteKind kind = RouteKind::Page;
    bool dismissible = false;  // a tap outside closes it (dialogs and sheets)
    // What lies under it stays in sight, neither hidden nor dimmed (a passing confirmation):
    // when it closes, the route below is no new sight and takes presses at once.
    bool seeThrough = false;
};

// One route on the page stack. Its screen reaches it as `routeHandle`: buttons call
// close(result) or trigger(action); a flow closes only the route it opened.
//
// A route takes presses only once it is settled: its screen has been drawn, its entrance (a
// rise or a fade, which the screen reports as `entering`) has ended, and a short guard has run
// since it was drawn. A press that began before counts for nothing (the route host drops it):
// it was meant for what lay there before, as the second tap of a hurried double tap is. A
// route that comes back on top when the ones over it close settles again once drawn, with a
// guard of its own: the customer has seen it already, and only the second press of the tap
// that closed the route over it is kept from it.
//
// A press waits while the kiosk is busy; the guards are counted so that one made while the
// screen was being drawn still meets them when it is handled, however long the drawing took.
class RouteHandle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the service that opens its screen")
    Q_PROPERTY(QUrl source READ source CONSTANT)
    Q_PROPERTY(QVariantMap properties READ properties NOTIFY propertiesChanged)
    Q_PROPERTY(bool dismissible READ dismissible CONSTANT)
    Q_PROPERTY(int kind READ kindValue CONSTANT)
    Q_PROPERTY(bool takesPrepared READ takesPrepared CONSTANT)
    Q_PROPERTY(bool shown READ shown NOTIFY settlingChanged)
    Q_PROPERTY(bool entering READ entering WRITE setEntering NOTIFY settlingChanged)
    Q_PROPERTY(bool settled READ settled NOTIFY settlingChanged)

public:
    RouteHandle(RouteSpec routeSpec, QObject* parent = nullptr);
    ~RouteHandle() override;

    const RouteSpec& routeSpec() const { return m_spec; }
    QUrl source() const { return m_spec.source; }
    QVariantMap properties() const { return m_spec.properties; }
    bool dismissible() const { return m_spec.dismissible; }
    RouteKind kind() const { return m_spec.kind; }
    int kindValue() const { return static_cast<int>(m_spec.kind); }
    bool isClosed() const { return m_closed; }
    // Whether its screen is the page made ahead (NavigationService::prepare) rather than a new one.
    bool takesPrepared() const { return m_takesPrepared; }
    void setTakesPrepared(bool takes) { m_takesPrepared = takes; }
    QVariant result() const { return m_result; }

    // Whether its screen has been drawn since it was opened or last came back on top.
    bool shown() const { return m_shown; }
    bool entering() const { return m_entering; }
    // Whether a press that begins now counts for its screen.
    bool settled() const { return m_shown && !m_entering && !m_guard.isActive(); }
    // The guard after the screen is drawn when the route opens; the stack gives each route its own.
    int guardMs() const { return m_guardMs; }
    void setGuardMs(int ms) { m_guardMs = ms; }
    // The guards of a return: one counted from the moment the route came back on top, and one
    // after the frame that shows it again; the later end counts.
    int returnGuardMs() const { return m_returnGuardMs; }
    int returnFrameGuardMs() const { return m_returnFrameGuardMs; }
    void setReturnGuardMs(int fromReturn, int afterFrame) {
        m_returnGuardMs = fromReturn;
        m_returnFrameGuardMs = afterFrame;
    }
    // Told by the route host on the first frame that shows the screen: the guard starts.
    void markShown();
    // Told by the screen while its entrance runs.
    void setEntering(bool entering);
    // The route is about to be seen anew (it comes back on top): it settles again once drawn.
    void unsettle();

    // Updates a property the screen binds to (for example a progress value).
    void setProperty(const QString& name, const QVariant& value);

    // Closes this route wherever it is on the stack; the waiters get the result.
    Q_INVOKABLE void close(const QVariant& result = {});
    // A tap outside: closes a dismissible route with no result.
    Q_INVOKABLE void dismiss();
    // A button whose meaning the flow decides; the route stays open.
    Q_INVOKABLE void trigger(const QString& action);

    // Completes with the result once the route is closed (none when it was removed); fails
    // with RouteStackGone when the route goes with the stack.
    QCoro::Task<QVariant> closed();

    // Called by the stack when the route leaves it.
    void markClosed(const QVariant& result);
    // Called when the route goes with the stack: its waiters end with RouteStackGone.
    void abandon();

Q_SIGNALS:
    void closeRequested(const QVariant& result);
    void triggered(const QString& action);
    void finished(const QVariant& result);
    void propertiesChanged();
    void settlingChanged();

private:
    struct ClosedAwaiter {
        RouteHandle* route;
        bool await_ready() const noexcept { return route->m_closed; }
        void await_suspend(std::coroutine_handle<> waiter) { route->m_waiters.push_back(waiter); }
        QVariant await_resume() const {
            if (route->m_abandoned) throw RouteStackGone();
            return route->m_result;
        }
    };

    RouteSpec m_spec;
    // Resumed directly when the route closes, so a flow goes on in the same event.
    std::vector<std::coroutine_handle<>> m_waiters;
    bool m_closed = false;
    bool m_abandoned = false;
    bool m_takesPrepared = false;
    bool m_shown = false;
    bool m_entering = false;
    int m_guardMs = 0;
    int m_returnGuardMs = 0;
    int m_returnFrameGuardMs = 0;
    // Running since the route came back on top; invalid while it has not (it opens).
    QElapsedTimer m_sinceReturn;
    QTimer m_guard;
    QVariant m_result;
};
