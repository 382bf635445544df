/*
 * Tracks one card payment and the receipt choice, notifying through a single signal. Status
 * reports pass through setTransactionStatus, and restoreTransactionStatus prepares the holder for
 * the next sale.
 */
#include "state/PaymentProvider.h"

void PaymentProvider::changeErrorText(std::optional<QString> text) {
    m_errorText = std::move(text);
    Q_EMIT changed();
}

void PaymentProvider::updatePaymentDone() {
    if (m_paymentDone) return;
    m_paymentDone = true;
    Q_EMIT changed();
}

void PaymentProvider::setTransactionStatus(TransactionStatus status) {
    // Repeated "processing" reports keep the first one and cause no rebuild.
    if (status.status == TransactionStatus::Processing && m_transactionStatus.status == TransactionStatus::Processing)
        return;
    m_transactionStatus = std::move(status);
    Q_EMIT changed();
}

// Goes through the same filter as a full record, so a second "processing" report in a row is
// dropped along with its message.
void PaymentProvider::setStatus(int status, std::optional<QString> message) {
    TransactionStatus record;
    record.status = status;
    record.message = std::move(message);
    setTransactionStatus(std::move(record));
}

void PaymentProvider::changeInProgressText(const QString& text) {
    if (text == m_inProgressText) return;
    m_inProgressText = text;
    Q_EMIT changed();
}

void PaymentProvider::restoreTransactionStatus() {
    if (m_transactionStatus.status == TransactionStatus::WaitingForCard && !m_paymentDone) return;
    // A record that is already waiting is kept with its message; only the flags and texts below
    // are then reset.
    if (m_transactionStatus.status != TransactionStatus::WaitingForCard) m_transactionStatus = TransactionStatus{};
    m_paymentDone = false;
    m_errorText.reset();
    m_inProgressText = QStringLiteral("In Progress");
    Q_EMIT changed();
}

// At most one receipt choice is set. Passing false clears both.
void PaymentProvider::selectSms(bool selected) {
    m_smsSelected = selected;
    m_emailSelected = false;
    Q_EMIT changed();
}

void PaymentProvider::selectEmail() {
    m_smsSelected = false;
    m_emailSelected = true;
    Q_EMIT changed();
}
