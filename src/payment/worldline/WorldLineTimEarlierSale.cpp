// A Worldline TIM sale an earlier run of the kiosk began and a stop cut short: what its
// connections had received, as the sale journal holds it.
#include "payment/worldline/WorldLineTimGatewayClient.h"

#include "core/JournaledSale.h"
#include "payment/TerminalSocket.h"
#include "payment/worldline/WorldLineTimReplyReader.h"

CardTerminal::EarlierAnswers WorldLineTimGatewayClient::readEarlierAnswers(const JournaledSale& sale) const {
    EarlierAnswers read;
    // Each connection's replies as one text, their ";" put back where they ran together; the
    // sale's own connection first, then the cancel's answer, as the client heard them.
    for (const QString& via : {QStringLiteral("sale"), QStringLiteral("cancel")}) {
        QByteArray bytes;
        for (const JournaledSale::Answer& received : sale.answers)
            if (received.via == via) bytes += received.bytes;
        const std::optional<QString> text = TerminalSocket::decodeUtf8(bytes);
        if (!text) continue;
        const QStringList fields = WorldLineTimReplyReader::separated(*text).split(QLatin1Char(';'));
        for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
            if (fields.at(i) != QLatin1String("status") || !WorldLineTimReplyReader::isStatusWord(fields.at(i + 1))) continue;
            const QString& status = fields.at(i + 1);
            CardOutcome outcome;
            outcome.message = status;
            outcome.kind = status == QLatin1String("success")     ? CardOutcome::Kind::Paid
                           : status == QLatin1String("cancelled") ? CardOutcome::Kind::Cancelled
                                                                  : CardOutcome::Kind::Declined;
            read.outcome = outcome;
            return read;
        }
    }
    return read;
}
