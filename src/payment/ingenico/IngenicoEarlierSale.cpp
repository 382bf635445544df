// An Ingenico sale an earlier run of the kiosk began and a stop cut short: what its connection
// had received, as the sale journal holds it.
#include "payment/ingenico/IngenicoBridgeClient.h"

#include "core/JournaledSale.h"

CardTerminal::EarlierAnswers IngenicoBridgeClient::readEarlierAnswers(const JournaledSale& sale) const {
    // Read as the connection read it: one text, searched for the markers.
    IngenicoAnswerReader reader;
    EarlierAnswers read;
    for (const JournaledSale::Answer& received : sale.answers) {
        if (received.via != QLatin1String("sale")) continue;
        const IngenicoAnswerReader::Result result = reader.append(received.bytes);
        CardOutcome outcome;
        outcome.message = result.answer;
        switch (result.verdict) {
        case IngenicoAnswerReader::Verdict::None: continue;
        case IngenicoAnswerReader::Verdict::Paid: outcome.kind = CardOutcome::Kind::Paid; break;
        case IngenicoAnswerReader::Verdict::NotPaid: outcome.kind = CardOutcome::Kind::Declined; break;
        case IngenicoAnswerReader::Verdict::Cancelled: outcome.kind = CardOutcome::Kind::Cancelled; break;
        }
        read.outcome = outcome;
        return read;
    }
    return read;
}
