#include "backend/Sale.h"

#include "backend/PaidOrderNotSent.h"
#include "backend/PaidOrderReport.h"
#include "backend/StepLog.h"
#include "backend/StoredRecords.h"
#include "backend/TerminalService.h"
#include "backend/UnfinishedSales.h"
#include "core/CardTerminal.h"
#include "core/GVariables.h"
#include "core/LoggedOnFailure.h"
#include "core/SaleJournal.h"
#include "core/ServiceDialogs.h"
#include "printing/PrinterService.h"
#include "state/Converter.h"
#include "state/LanguageProvider.h"
#include "state/PaymentProvider.h"
#include "state/SettingProvider.h"
#include "util/AppError.h"
#include "util/ConnectionRefused.h"
#include "util/SaleAmount.h"

#include <functional>

QCoro::Task<SaleResult> Sale::run() {
    const CurrentLanguageModel& texts = GVariables::languageProvider().currentLanguage();
    std::optional<bool> result;
    std::optional<QString> refusal;
    const std::exception_ptr failure = co_await caughtFailure([&]() -> QCoro::Task<void> {
        m_send.terminal = co_await StoredRecords::terminal();
        const bool answered = co_await GVariables::terminalService().postTicketRefresh(m_send.terminal);
        if (m_send.terminal && answered) {
            GVariables::settingProvider().setIsOnPayment(true);
            // A sale an earlier run left waiting for the point of sale is settled before this one.
            co_await UnfinishedSales::settle();
            result = co_await handOff();
        } else {
            refusal = m_send.terminal ? texts.terminalNotResponding : texts.terminalInformationNotFound;
        }
    });
    // Nothing was sold: the payment state stays as it is.
    if (refusal) co_return SaleResult::refusedBefore(*refusal);
    if (!failure) {
        if (result == true) co_return SaleResult::ticketClosed(m_send.ticketNumber, m_send.card);
        // Declined or cancelled: the progress dialog has shown why.
        co_return SaleResult::notCharged();
    }

    const QString text = AppError::textOf(failure);
    // A message server that refused the connection may have the ticket only in part.
    if (ConnectionRefused::is(failure) && !m_send.errorReceiptPrinted) {
        co_await GVariables::printerService().printTerminalError(m_send.order, m_send.ticketNumber);
        m_send.errorReceiptPrinted = true;
    }
    GVariables::paymentProvider().setTransactionStatus(TransactionStatus{});
    co_await sendStepLog(QStringLiteral("Sync Basket"), std::nullopt, std::nullopt, text);
    const QString shown = GVariables::converter().convertErrorText(failure);
    // A charged order written down for the staff stays one: its basket must not be paid again.
    if (!m_send.paidOrder) co_return SaleResult::notCharged(shown, m_send.ticketNumber);
    SaleResult paidNotSent;
    paidNotSent.kind = SaleResult::Kind::PaidOrderNotSent;
    paidNotSent.message = shown;
    paidNotSent.ticketNumber = m_send.ticketNumber;
    paidNotSent.record = m_send.paidOrder;
    paidNotSent.errorReceiptPrinted = m_send.errorReceiptPrinted;
    co_return paidNotSent;
}

QCoro::Task<std::optional<bool>> Sale::handOff() {
    const SaleOrder& order = m_send.order;
    // Cash, or no payment type: no terminal is involved.
    if (!order.byCard()) {
        m_send.journalId = GVariables::saleJournal().begin(order, 0);
        co_return co_await GVariables::terminalService().ticketStep(m_send);
    }

    // A total that is no amount ends here, before any terminal is asked.
    if (!SaleAmount::payable(order.total)) throw AppError(SaleAmount::refusal(order.total));
    m_send.askedCents = SaleAmount::cents(order.total);
    // Written ahead: a stop from here on leaves the sale for the next start to settle.
    m_send.journalId = GVariables::saleJournal().begin(order, *m_send.askedCents);
    GVariables::paymentProvider().restoreTransactionStatus();
    CardTerminal* terminal = GVariables::cardTerminal(*order.paymentKind());
    if (!terminal) throw AppError(QStringLiteral("No card terminal serves this payment type"));
    // Awaited: a sale that cannot start (a CCV terminal out of reach) fails the send before
    // any dialog opens; the other kinds run their sale beside the dialog.
    co_await terminal->startSale(*m_send.askedCents, order);
    // The dialog follows the sale and closes once it has ended; the outcome is the terminal's,
    // taken once as the dialog closes: a report after that (a late failure, a cancel answered
    // after the card was charged) changes neither the ticket nor the result.
    // Named, not built inside the co_await: g++ 12 destroys such a temporary twice.
    std::function<void()> onCancel = [terminal] { terminal->cancelSale(); };
    co_await GVariables::serviceDialogs().getPaymentProgressDialog(std::move(onCancel));
    const std::optional<CardOutcome> outcome = terminal->saleOutcome();
    // A dialog that closed before the sale ended: not paid, so the order is never reported as done.
    if (!outcome) co_return false;

    switch (outcome->kind) {
    case CardOutcome::Kind::Paid: {
        m_send.charged = true;
        m_send.card = outcome->card;
        // A terminal that approved another amount than it was asked (a partial approval) has
        // not paid the order: it is written down whole for the staff, with both amounts.
        if (outcome->approvedAmount && SaleAmount::centsOfText(*outcome->approvedAmount) != m_send.askedCents) {
            m_send.approvedAmount = outcome->approvedAmount;
            // Named before the await: g++ 12 destroys temporaries of a co_await expression twice.
            const QString approved = outcome->approvedAmount->isEmpty() ? QStringLiteral("no readable amount") : *outcome->approvedAmount;
            const QString error =
                QStringLiteral("The card terminal approved %1 of the %2 asked").arg(approved, SaleAmount::text(*m_send.askedCents));
            co_await PaidOrderReport::report(m_send, error);
            throw PaidOrderNotSent(PaidOrderReport::partialApprovalText(m_send));
        }
        co_return co_await paidTicketStep();
    }
    case CardOutcome::Kind::Unknown: {
        // The terminal may have charged the card: handled as a paid order that was not sent.
        m_send.charged = true;
        const QString error = outcome->message.value_or(QStringLiteral("The card terminal did not confirm the payment"));
        co_await PaidOrderReport::report(m_send, error);
        throw PaidOrderNotSent(PaidOrderReport::unconfirmedText(m_send.ticketNumber));
    }
    case CardOutcome::Kind::Declined:
    case CardOutcome::Kind::Cancelled: break;
    }
    co_return false;
}

QCoro::Task<bool> Sale::paidTicketStep() {
    bool closed = false;
    const std::exception_ptr failure = co_await caughtFailure([&]() -> QCoro::Task<void> {
        closed = co_await GVariables::terminalService().ticketStep(m_send);
    });
    if (!failure) co_return closed;

    // The card was charged but the kitchen may not have the order: it is written down whole
    // for the staff, and the customer gets a receipt and a message that says so.
    co_await PaidOrderReport::report(m_send, GVariables::converter().convertErrorText(failure));
    throw PaidOrderNotSent(PaidOrderReport::kitchenText(m_send.ticketNumber));
}
