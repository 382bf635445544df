#pragma once

#include "models/PaymentTypes.h"

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <optional>
#include <qcoro/qcorotask.h>

class RouteHandle;

// The attract screen's logic: the idle countdown held one second after the screen opens, and
// the order start a tap runs. It keeps no business state.
class HomeAdsViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QObject* route READ route WRITE setRoute NOTIFY routeChanged)
    Q_PROPERTY(bool starting READ starting NOTIFY startingChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    explicit HomeAdsViewModel(QObject* parent = nullptr);

    // Made with the screen, before its slides ask for their pictures: the engine gets the
    // provider they load through (AdPictures).
    void classBegin() override;
    void componentComplete() override {}

    // The screen has opened: the last customer's pictures decoded ahead go
    // (SavedPictures::dropAhead); inAdOrHomeDelayMs later, unless an order start began or the
    // screen has gone, the idle countdown is held and the main screen is made ahead, out of
    // sight, for the order start to show (NavigationService::prepare), once the first-use
    // warm-up, if it runs, is done; freeHeapDelayMs after that, while no order start began,
    // the heap's free pages go back to the system (giveBackFreeHeap).
    Q_INVOKABLE void open();
    // The screen's pictures are ready for its frame: once that frame is drawn the screen is
    // shown (its other slides come after it, so that its first frame draws the first slide
    // alone), and, the first time in the process, what a customer's first taps show is drawn
    // once out of sight (FirstUseWarmUp) while the screen waits: the added-to-basket
    // confirmation, Pay's spinner and payment progress dialog, the detail dialog of the menu's
    // first product with choices and the basket sheet with that product as a line (of a basket
    // of the warm-up's own).
    Q_INVOKABLE void picturesDrawn();
    // Whether the saved picture, as its slide loaded it, hides what lies below it (AdPictures).
    Q_INVOKABLE bool covers(const QString& savedPath) const;
    // A tap on the screen: one order start at a time, and the menu's pictures decoded ahead
    // meanwhile (SavedPictures::decodeAhead). When it ends without having opened the main
    // screen, the countdown is held again.
    Q_INVOKABLE void tap();

    // The order start: the device record and the work period, then the order-type sheet, the
    // payment-type sheet or the record's defaults, then the main screen (for a CCV payment type
    // through the terminal status check). A failed work-period question is logged ("End Of
    // Day Error") and the order goes on; dates that differ show "Check your Workperiod" and end
    // with false; no device record ends with false; any other failure is logged ("Check
    // Settings") and ends with false. With the sheets the result is the sheet's.
    static QCoro::Task<std::optional<bool>> checkSettings();
    // The last step of an order start: the CCV terminal's status check for a CCV payment type
    // (it opens the main screen itself when the terminal can be used); otherwise the countdown
    // released and the main screen as the only page.
    static QCoro::Task<void> openMainScreen(std::optional<PaymentTypes> chosen);

    // What picturesDrawn starts once: the menu read (as the main screen reads it), then the warm-up.
    static QCoro::Task<void> warmUpFirstUses(QPointer<QQuickWindow> window, QPointer<QQmlEngine> engine);

    QObject* route() const;
    void setRoute(QObject* route);
    bool starting() const { return m_starting; }
    // The screen's first frame with its pictures has been drawn.
    bool shown() const { return m_shown; }

    int inAdOrHomeDelayMs = 1000;
    // Long enough for the main screen to be made ahead and drawn beside the window.
    int freeHeapDelayMs = 1000;

Q_SIGNALS:
    void routeChanged();
    void startingChanged();
    void shownChanged();

private:
    static QCoro::Task<void> startOrder(QPointer<HomeAdsViewModel> self);
    static QCoro::Task<void> prepareMainScreen(QPointer<HomeAdsViewModel> self);
    static QCoro::Task<void> afterFirstFrame(QPointer<HomeAdsViewModel> self, QPointer<QQuickWindow> window, QPointer<QQmlEngine> engine);
    void setStarting(bool starting);
    void setShown(bool shown);

    QTimer m_holdTimer;
    QTimer m_freeHeapTimer;
    QPointer<RouteHandle> m_route;
    bool m_starting = false;
    bool m_picturesDrawn = false;
    bool m_waitingForWindow = false;
    bool m_shown = false;
};
