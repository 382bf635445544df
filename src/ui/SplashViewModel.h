#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class RouteHandle;

// The start-up that the splash screen runs: two sequences side by side. The first readies the
// local state and makes the attract screen (or, without local settings, the settings screen in
// first-setup mode) the only page; the second starts the message-server check. Neither needs
// the page once started, since the first replaces it. A failing step is logged and shown with a
// retry, never left as a silent splash.
class SplashViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;

    // Starts the first sequence, then the second, once the current event is done; waits for
    // neither.
    Q_INVOKABLE void start();

    // The first sequence: on the tablet rules the size check tabletCheckDelayMs later, the update
    // check (not awaited), then the first page; a failure there is logged ("Splash Screen") and
    // shown with a retry.
    static QCoro::Task<void> prepareFirstPage();
    // The second: the stored records wiped when the local settings table is empty and the cache
    // was not replaced for its schema version (a failure is logged, "Terminal Connection Check",
    // and shown with a retry), then the check started.
    static QCoro::Task<void> startConnectionCheck();

    // The size block's route once it is open; the first page keeps it on top.
    using TabletBlock = std::shared_ptr<QPointer<RouteHandle>>;
    // Without an account id the tables are emptied; without a settings row the secure records
    // and preferences are wiped (not when the cache was replaced for its schema version: the
    // settings screen then opens, behind the staff PIN, and the log says why); the
    // advertisements that fit the screen and the first customer language are read; then the
    // only page (the attract screen reads the menu ahead as it makes the main screen for the
    // first order).
    static QCoro::Task<void> openFirstPage(TabletBlock block);

    static constexpr int tabletCheckDelayMs = 200;
};
