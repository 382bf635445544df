// A Dojo sale an earlier run of the kiosk began and a stop cut short: its replies as the sale
// journal holds them, and its transaction polled again by its request id.
#include "payment/dojo/DojoTerminalClient.h"

#include "core/Detached.h"
#include "core/JournaledSale.h"
#include "payment/dojo/DojoPaymentDataModel.h"
#include "payment/dojo/DojoPaymentResponseModel.h"
#include "util/KioskEnding.h"

CardTerminal::EarlierAnswers DojoTerminalClient::readEarlierAnswers(const JournaledSale& sale) const {
    EarlierAnswers read;
    read.requestId = sale.requestId;
    for (const JournaledSale::Answer& received : sale.answers) {
        const std::optional<Json> body = JsonRead::tryParse(received.bytes);
        if (!body || !body->is_object()) continue;
        try {
            if (!body->contains("notifications")) {
                // The answer to the sale request: the transaction's id, or the terminal's refusal.
                const DojoPaymentResponseModel answer = DojoPaymentResponseModel::fromJson(*body);
                if (answer.userMessage) {
                    read.outcome = CardOutcome{CardOutcome::Kind::Declined, answer.userMessage, std::nullopt, std::nullopt};
                    return read;
                }
                if (answer.requestId && read.requestId.isEmpty()) read.requestId = *answer.requestId;
                continue;
            }
            const DojoPaymentDataModel transaction = DojoPaymentDataModel::fromJson(*body);
            // A poll counts only for the transaction it names.
            if (!transaction.hasEnded() || read.requestId.isEmpty() || transaction.requestId.value_or(read.requestId) != read.requestId) continue;
            read.outcome = outcomeOf(transaction);
            return read;
        } catch (const std::exception&) {
            continue;  // a reply that does not read tells nothing, as it did when it came
        }
    }
    return read;
}

QCoro::Task<bool> DojoTerminalClient::followEarlierSale(QString requestId, qint64 cents) {
    Q_UNUSED(cents);
    if (requestId.isEmpty()) co_return false;
    m_outcome.begin();
    m_requestId = requestId;
    m_lastJournaled.clear();
    detached(followEarlier(), QStringLiteral("Dojo Earlier Sale"));
    co_return true;
}

QCoro::Task<void> DojoTerminalClient::followEarlier() {
    std::optional<DojoPaymentDataModel> polled;
    try {
        polled = co_await checkPaymentStatus();
    } catch (const KioskEnding&) {
        throw;
    } catch (...) {
        // logged by checkPaymentStatus()
    }
    if (polled && answersThisSale(*polled) && polled->hasEnded()) {
        settleWith(*polled);
        co_return;
    }
    // Nobody is at the terminal for it any more: the sale is cancelled, or followed a while
    // longer where the cancel is not confirmed.
    co_await endUnfollowedSale(QStringLiteral("the kiosk stopped during the sale"));
}
