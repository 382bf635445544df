// A CCV sale an earlier run of the kiosk began and a stop cut short: its answers as the sale
// journal holds them, and the terminal asked for its outcome again.
#include "payment/ccv/CcvTerminalClient.h"

#include "core/JournaledSale.h"
#include "payment/ccv/CCVResponseModel.h"
#include "payment/ccv/CcvCardOutcome.h"
#include "payment/ccv/CcvFrame.h"
#include "util/SaleAmount.h"

namespace {

QString earlierTransactionOf(const QString& requestId) { return requestId.section(QLatin1Char('.'), 0, 0); }

CardOutcome ccvEarlierOutcome(CardOutcome::Kind kind, const QString& message) {
    CardOutcome outcome;
    outcome.kind = kind;
    outcome.message = message;
    return outcome;
}

// How an original result ends a card payment: paid, or not charged.
std::optional<CardOutcome> ccvEarlierEnd(const QString& result, const CCVCardServiceResponse& answer) {
    if (result == QLatin1String("Success")) {
        // A repeat tells a payment was paid only with what was paid.
        if (!answer.tender) return std::nullopt;
        CardOutcome outcome = ccvEarlierOutcome(CardOutcome::Kind::Paid, QStringLiteral("Success"));
        if (answer.tender->totalAmount) outcome.approvedAmount = answer.tender->totalAmount->value.value_or(QString());
        outcome.card = answer.cardData();
        return outcome;
    }
    // Busy, or asking for a reprint first: nothing is decided yet.
    if (result == QLatin1String("DeviceUnavailable") || result == QLatin1String("Management") || result == CcvCardOutcome::printLastTicket)
        return std::nullopt;
    if (result == QLatin1String("Aborted")) return ccvEarlierOutcome(CardOutcome::Kind::Cancelled, CcvCardOutcome::cancelled);
    return ccvEarlierOutcome(CardOutcome::Kind::Declined, CcvCardOutcome::judge(result, CcvCardOutcome::cardPayment).text);
}

}  // namespace

CardTerminal::EarlierAnswers CcvTerminalClient::readEarlierAnswers(const JournaledSale& sale) const {
    EarlierAnswers read;
    read.requestId = sale.requestId;
    if (sale.requestId.isEmpty()) return read;
    for (const JournaledSale::Answer& received : sale.answers) {
        std::optional<CCVCardServiceResponse> answer;
        try {
            answer = CCVResponseModel::fromXml(CCVResponseModel::decodePayload(CcvFrame::payloadOf(received.bytes))).cardServiceResponse;
        } catch (const std::exception&) {
            continue;  // an answer that does not read tells nothing, as it did when it came
        }
        // An answer counts only for the sale it names, from this kiosk.
        if (!answer || (answer->workstationID && *answer->workstationID != QLatin1String(CcvDocuments::workstationId))) continue;
        std::optional<CardOutcome> outcome;
        if (answer->requestID == sale.requestId && answer->overallResult && answer->requestType.value_or(CcvCardOutcome::cardPayment) == CcvCardOutcome::cardPayment) {
            outcome = ccvEarlierEnd(*answer->overallResult, *answer);
        } else if (answer->requestType == CcvCardOutcome::repeatLastMessage && answer->originalHeader &&
                   earlierTransactionOf(answer->originalHeader->requestID.value_or(QString())) == sale.requestId && answer->originalHeader->overallResult) {
            outcome = ccvEarlierEnd(*answer->originalHeader->overallResult, *answer);
        }
        if (outcome) {
            read.outcome = outcome;
            break;  // the first answer that decides, as it decided when it came
        }
    }
    return read;
}

QCoro::Task<bool> CcvTerminalClient::followEarlierSale(QString requestId, qint64 cents) {
    if (requestId.isEmpty()) co_return false;
    endPreviousSale();
    m_outcome.begin();
    m_saleAmount = double(cents) / 100.0;
    // Its RequestID is never taken again, and a late answer is reported under it.
    m_recentSales.append(PastSale{requestId, cents, false});
    while (m_recentSales.size() > recentSalesKept) m_recentSales.removeFirst();
    m_sale = Sale{requestId, {}, false, 0};
    askForOutcome();
    co_return true;
}
