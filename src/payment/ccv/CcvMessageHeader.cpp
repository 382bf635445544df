#include "payment/ccv/CcvMessageHeader.h"

#include "payment/ccv/CcvMessageText.h"

#include <QXmlStreamReader>

std::optional<CcvMessageHeader> CcvMessageHeader::of(const QByteArray& payload) {
    // A document type declaration is passed over: the message is refused for it, but its
    // request is still named, so that it can be answered. What its entities may add to the
    // start tag is bounded by the head's size and the reader's own expansion limit.
    QXmlStreamReader reader(CcvMessageText::decodeStart(payload.left(headSize)));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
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
