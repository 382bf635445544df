// The text helpers that meet peer text: GraphQL string escaping, the number readers, the card
// gateway's reply text, the UTF-8 check of a terminal's answer and the log redaction.
#include "FuzzSupport.h"
#include "core/LogRedaction.h"
#include "util/GraphqlText.h"
#include "models/RecordRead.h"
#include "payment/TerminalSocket.h"
#include "payment/worldline/WorldLineTimResponse.h"

#include <cmath>

namespace {

// Inside an escaped literal every quote and backslash is escaped and no control character is left.
void checkEscaped(const QString& escaped) {
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const QChar c = escaped.at(i);
        if (c.unicode() < 0x20) FuzzSupport::broken("no control character stays in a GraphQL literal");
        if (c == u'"') FuzzSupport::broken("a quote in a GraphQL literal is escaped");
        if (c == u'\\') {
            if (++i >= escaped.size()) FuzzSupport::broken("a backslash in a GraphQL literal starts an escape");
            const QChar next = escaped.at(i);
            if (next == u'u') i += 4;
            else if (!QStringLiteral("\\\"bfnrt").contains(next)) FuzzSupport::broken("only known escapes are written");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const QString text = QString::fromUtf8(bytes);

    checkEscaped(GraphqlText::escaped(text));
    if (const std::optional<double> v = GraphqlText::parseDecimal(text); v && !std::isfinite(*v))
        FuzzSupport::broken("a decimal read from text is finite");
    if (const std::optional<double> v = RecordRead::parseFiniteDouble(text); v && !std::isfinite(*v))
        FuzzSupport::broken("a number read from text is finite");
    if (const std::optional<qint64> v = RecordRead::parseDecimalInteger(text)) {
        if (RecordRead::parseDecimalInteger(QString::number(*v)) != v) FuzzSupport::broken("an integer reads back from its decimal form");
    }
    WorldLineTimResponse::fromText(text).toJson();
    if (const std::optional<QString> decoded = TerminalSocket::decodeUtf8(bytes); decoded && decoded->toUtf8() != bytes)
        FuzzSupport::broken("valid UTF-8 decodes to the same bytes");

    // Redaction never leaves a secret key in JSON it could read.
    const QString stripped = LogRedaction::strip(text);
    if (const std::optional<Json> read = JsonRead::tryParse(stripped.toUtf8()); read && read->is_object() &&
                                                                              (read->contains("password") || read->contains("access_token")))
        FuzzSupport::broken("a stripped text holds no password or token");
    return 0;
}
