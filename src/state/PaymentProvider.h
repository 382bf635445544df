#pragma once

#include "state/TransactionStatus.h"

#include <QObject>
#include <QString>
#include <optional>

// The state of the running card payment and the customer's receipt choice.
class PaymentProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool smsSelected READ smsSelected NOTIFY changed)
    Q_PROPERTY(bool emailSelected READ emailSelected NOTIFY changed)
    Q_PROPERTY(bool paymentDone READ paymentDone NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorTextOrEmpty NOTIFY changed)
    Q_PROPERTY(QString inProgressText READ inProgressText NOTIFY changed)
    Q_PROPERTY(int status READ status NOTIFY changed)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY changed)

public:
    using QObject::QObject;

    bool smsSelected() const { return m_smsSelected; }
    bool emailSelected() const { return m_emailSelected; }
    bool paymentDone() const { return m_paymentDone; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    const QString& inProgressText() const { return m_inProgressText; }
    const TransactionStatus& transactionStatus() const { return m_transactionStatus; }
    int status() const { return m_transactionStatus.status; }

    // Always notifies, none included.
    void changeErrorText(std::optional<QString> text);
    // Sets paymentDone once; later calls do nothing.
    void updatePaymentDone();
    // Replaces the record and notifies, unless both it and the held one are "processing".
    void setTransactionStatus(TransactionStatus status);
    // The same with a new record of just a status and its message: a progress or failure
    // report, which carries no card answer.
    void setStatus(int status, std::optional<QString> message = std::nullopt);
    // Notifies only when the text differs.
    void changeInProgressText(const QString& text);
    // Ready for a new sale: nothing when still waiting (status 1, not done); otherwise status
    // 1, not done, no error text, "In Progress", one notification.
    void restoreTransactionStatus();
    // Always notify.
    void selectSms(bool selected);
    void selectEmail();

Q_SIGNALS:
    void changed();

private:
    QString errorTextOrEmpty() const { return m_errorText.value_or(QString()); }
    QString statusMessage() const { return m_transactionStatus.message.value_or(QString()); }

    bool m_smsSelected = false;
    bool m_emailSelected = false;
    bool m_paymentDone = false;
    std::optional<QString> m_errorText;
    QString m_inProgressText = QStringLiteral("In Progress");
    TransactionStatus m_transactionStatus;
};
