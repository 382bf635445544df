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

public:
    explicit HomeAdsViewModel(QObject* parent = nullptr);

    // Made with the screen, before its slides ask for their pictures: the engine gets the
    // provider they load through (AdPictures).
    void classBegin() override;
    void componentComplete() override {}

    // The screen has opened: inAdOrHomeDelayMs later, unless an order start began or the
    // screen has gone, the idle countdown is held and the main screen is made ahead, out of
    // sight, for the order start to show (NavigationService::prepare).
    Q_INVOKABLE void open();
    // The screen's pictures are in its frame: the first time in the process, what a customer's
    // first taps show is drawn once out of sight (FirstUseWarmUp) while the screen waits: the
    // added-to-basket confirmation, the detail dialog of the menu's first product with choices
    // and the basket sheet with that product as a line (of a basket of the warm-up's own).
    Q_INVOKABLE void picturesDrawn();
    // A tap on the screen: one order start at a time. When it ends without having opened the
    // main screen, the countdown is held again.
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

    int inAdOrHomeDelayMs = 1000;

Q_SIGNALS:
    void routeChanged();
    void startingChanged();

private:
    static QCoro::Task<void> startOrder(QPointer<HomeAdsViewModel> self);
    void setStarting(bool starting);

    QTimer m_holdTimer;
    QPointer<RouteHandle> m_route;
    bool m_starting = false;
};
