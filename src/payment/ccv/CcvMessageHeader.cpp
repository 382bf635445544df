#include "payment/ccv/CcvMessageHeader.h"

#include "payment/ccv/CcvMessageText.h"

#include <QXmlStreamReader>

std::optional<CcvMessageHeader> CcvMessageHeader::of(const QByteArray& payload) {
    QXmlStreamReader reader(CcvMessageText::decodeStart(payload.left(headSize)));
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) return std::nullopt;
        if (token != QXmlStreamReader::StartElement) continue;
        CcvMessageHeader header;
        header.root = reader.name().toString();
        const QXmlStreamAttributes attributes = reader.attributes();
        const auto value = [&](const char* name) -> std::optional<QString> {
            if (!attributes.hasAttribute(QLatin1String(name))) return std::nullopt;
            return attributes.value(QLatin1String(name)).toString();
        };
        header.workstationID = value("WorkstationID");
        header.requestID = value("RequestID");
        header.requestType = value("RequestType");
        return header;
    }
    return std::nullopt;
}
