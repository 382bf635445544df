#pragma once

#include "state/TransactionStatus.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QTimer;
class RouteHandle;

// What the payment progress dialog shows, rebuilt from the payment state at every change:
// the three steps, the cancel button and the close icon while the sale runs, "Tamam" once it
// is paid, only the failure text once it failed. It closes its own route once: 1 s after
// status 3 (true), 5 s after status 4 (false), or by "Tamam" (true). Cancel only passes the
// request on. Once status 3 was seen the sale is paid: no later report undoes it, a cancel
// is refused, and the dialog closes as paid.
class PaymentProgressModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the service that opens its screen")
    Q_PROPERTY(int status READ status NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
    Q_PROPERTY(QVariantList steps READ steps NOTIFY changed)
    Q_PROPERTY(QString longestTitle READ longestTitle NOTIFY changed)
    Q_PROPERTY(bool showConfirm READ showConfirm NOTIFY changed)
    Q_PROPERTY(bool showCancel READ showCancel NOTIFY changed)
    Q_PROPERTY(bool showCloseIcon READ showCancel NOTIFY changed)
    Q_PROPERTY(QString paymentTypeLabel READ paymentTypeLabel NOTIFY changed)
    Q_PROPERTY(QString paymentTypeValue READ paymentTypeValue NOTIFY changed)
    Q_PROPERTY(QString orderNumberLabel READ orderNumberLabel NOTIFY changed)
    Q_PROPERTY(QString orderNumber READ orderNumber CONSTANT)
    Q_PROPERTY(QString cancelText READ cancelText NOTIFY changed)
    Q_PROPERTY(QString confirmText READ confirmText CONSTANT)
    Q_PROPERTY(double panelHeightFraction READ panelHeightFraction NOTIFY changed)
    Q_PROPERTY(QString moneyIcon READ moneyIcon CONSTANT)

public:
    explicit PaymentProgressModel(std::function<void()> onCancel, QObject* parent = nullptr);

    // The route the model closes; the close timer stops when that route closes any other way.
    void attach(RouteHandle* route);
    // Reads the payment, settings and language state again; starts the close timer when the
    // sale has just ended.
    void refresh();

    // The cancel button and the close icon; refused once the sale has ended.
    Q_INVOKABLE void cancel();
    // "Tamam" (shown at status 3 only).
    Q_INVOKABLE void confirm();
    // The close timer's handler.
    void closeTimerFired();
    bool hasCloseTimer() const { return m_closeTimer != nullptr; }
    int closeTimerInterval() const;
    // The sale as the dialog has it: the paid report once one came, else the latest report.
    const TransactionStatus& outcome() const { return m_paid ? *m_paid : m_latest; }

    int status() const { return m_status; }
    bool failed() const { return m_status == 4; }
    const QString& failureText() const { return m_failureText; }
    const QVariantList& steps() const { return m_steps; }
    const QString& longestTitle() const { return m_longestTitle; }
    bool showConfirm() const { return m_status == 3; }
    bool showCancel() const { return m_status == 1 || m_status == 2; }
    const QString& paymentTypeLabel() const { return m_paymentTypeLabel; }
    const QString& paymentTypeValue() const { return m_paymentTypeValue; }
    const QString& orderNumberLabel() const { return m_orderNumberLabel; }
    QString orderNumber() const { return QStringLiteral("***"); }
    const QString& cancelText() const { return m_cancelText; }
    QString confirmText() const { return QStringLiteral("Tamam"); }
    double panelHeightFraction() const { return m_portrait ? 0.6 : 0.73; }
    // The icon of both information boxes.
    static QString moneyIcon() { return QStringLiteral("assets/icons/money.svg"); }

    int paidCloseMs = 1000;
    int failedCloseMs = 5000;

Q_SIGNALS:
    void changed();

private:
    void closeWith(bool result);
    void startCloseTimer(int status);

    std::function<void()> m_onCancel;
    QPointer<RouteHandle> m_route;
    QTimer* m_closeTimer = nullptr;
    int m_timerStatus = 0;  // the status at which the close timer was started
    std::optional<TransactionStatus> m_paid;  // the first status 3 report
    TransactionStatus m_latest;

    int m_status = 1;
    QString m_failureText;
    QVariantList m_steps;
    QString m_longestTitle;
    QString m_paymentTypeLabel;
    QString m_paymentTypeValue;
    QString m_orderNumberLabel;
    QString m_cancelText;
    bool m_portrait = false;
};
