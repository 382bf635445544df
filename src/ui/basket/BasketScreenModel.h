#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <qcoro/qcorotask.h>

class BasketLineListModel;
class BasketProvider;
class RouteHandle;

// The basket page behind both of its layouts: the lines, the chosen delivery and payment
// types, the totals, the sizes of the layout the page's space calls for, and its buttons.
// It holds no business state: everything is read from the basket, settings and language
// states, and it tells the page to redraw (revision) whenever one of them notifies.
class BasketScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the service that opens its screen")
    Q_PROPERTY(QObject* lines READ linesObject CONSTANT)
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    Q_PROPERTY(bool landscape READ landscape NOTIFY changed)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY changed)
    Q_PROPERTY(QString deliveryTypeText READ deliveryTypeText NOTIFY changed)
    Q_PROPERTY(QString paymentTypeText READ paymentTypeText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(bool showTax READ showTax NOTIFY changed)
    Q_PROPERTY(QString taxText READ taxText NOTIFY changed)
    Q_PROPERTY(QString grandTotalText READ grandTotalText NOTIFY changed)
    Q_PROPERTY(int totalsFontSize READ totalsFontSize NOTIFY changed)
    Q_PROPERTY(QVariantMap sizes READ sizes NOTIFY changed)

public:
    explicit BasketScreenModel(QObject* parent = nullptr);
    // The page over another basket than the kiosk's (the first-use warm-up's).
    explicit BasketScreenModel(BasketProvider& basket, QObject* parent = nullptr);

    // The sheet's own route: the back buttons close it.
    void attach(RouteHandle* route) { m_route = route; }

    QObject* linesObject() const;
    BasketLineListModel& lines() const { return *m_lines; }
    int revision() const { return m_revision; }
    // The page's space is wider than high.
    bool landscape() const { return m_landscape; }
    // The theme's background, light grey without one.
    QColor backgroundColor() const;
    QString deliveryTypeText() const;
    // The chosen payment type's display name; "Cash" without one.
    QString paymentTypeText() const;
    // The basket total without tax, with currency.
    QString totalText() const;
    // The tax line of the landscape totals shows only when the general settings ask for it.
    bool showTax() const;
    QString taxText() const;
    // The total, plus the tax unless the settings say prices include it (or are not loaded).
    QString grandTotalText() const;
    int totalsFontSize() const;
    // The widths and heights of the current layout, in pixels of the screen's width and height:
    // productColumn, quantityColumn, totalColumn, actionsColumn, picture, nameColumn; portrait
    // footer, infoBand, buttonBand; landscape strip, panel, sideColumn, sideGap, sideButton.
    QVariantMap sizes() const;

    // The space the page gets; it decides the layout.
    Q_INVOKABLE void setSpace(double width, double height);
    Q_INVOKABLE void changeDeliveryType();
    Q_INVOKABLE void changePaymentType();
    Q_INVOKABLE void back();
    Q_INVOKABLE void payPressed();
    Q_INVOKABLE void landscapePayPressed();

    // Pay: the confirmation when the device record asks for one, then the basket send.
    QCoro::Task<void> pay();
    // The landscape Pay: refused for a Worldline TIM payment type under the tablet rules,
    // otherwise Pay.
    QCoro::Task<void> payFunction();
    static bool landscapePayRefused();

Q_SIGNALS:
    void changed();

private:
    void redraw();

    BasketProvider& m_basket;
    BasketLineListModel* m_lines;
    QPointer<RouteHandle> m_route;
    int m_revision = 0;
    bool m_landscape = false;
    // The Pay confirmation is open. Shared with the running Pay, which may outlive the page.
    std::shared_ptr<bool> m_confirming = std::make_shared<bool>(false);
};
