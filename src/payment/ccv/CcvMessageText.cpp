#include "payment/ccv/CcvMessageText.h"

#include "util/AppError.h"

#include <QStringDecoder>
#include <QXmlStreamReader>
#include <optional>

namespace {

// A byte-order mark, or UTF-16/32 recognised by the '<' a document starts with.
std::optional<QStringConverter::Encoding> encodingOfTheBytes(const QByteArray& payload) {
    return QStringConverter::encodingForData(payload, u'<');
}

bool isWide(QStringConverter::Encoding encoding) {
    return encoding != QStringConverter::Utf8 && encoding != QStringConverter::Latin1 && encoding != QStringConverter::System;
}

// The decoder for the payload, or the reason there is none. A stateless decoder takes a
// character cut at the end as invalid; a stateful one waits for the rest.
QStringDecoder decoderFor(const QByteArray& payload, QString& name, QStringDecoder::Flags flags) {
    if (const auto detected = encodingOfTheBytes(payload)) {
        name = QString::fromLatin1(QStringConverter::nameForEncoding(*detected));
        return QStringDecoder(*detected, flags);
    }
    name = CcvMessageText::declaredEncoding(payload);
    if (name.isEmpty()) {
        name = QStringLiteral("UTF-8");
        return QStringDecoder(QStringDecoder::Utf8, flags);
    }
    // An 8-bit document cannot be in a 16- or 32-bit encoding, whatever its declaration says.
    if (const auto builtin = QStringConverter::encodingForName(name.toLatin1().constData()); builtin && isWide(*builtin))
        throw AppError(QStringLiteral("The terminal's message declares the encoding %1 but is not written in it").arg(name));
    QStringDecoder decoder(name.toLatin1().constData(), flags);
    if (!decoder.isValid())
        throw AppError(QStringLiteral("The terminal's message is in the encoding %1, which the kiosk cannot read").arg(name));
    return decoder;
}

}  // namespace

namespace CcvMessageText {

QString declaredEncoding(const QByteArray& payload) {
    if (!payload.startsWith("<?xml")) return {};
    const qsizetype end = payload.indexOf("?>");
    if (end < 0) return {};
    // The declaration is ASCII in every 8-bit encoding; Qt's reader takes it apart.
    QXmlStreamReader reader(QString::fromLatin1(payload.left(end + 2)));
    if (reader.readNext() != QXmlStreamReader::StartDocument) return {};
    return reader.documentEncoding().toString();
}

QString decode(const QByteArray& payload) {
    QString name;
    QStringDecoder decoder = decoderFor(payload, name, QStringDecoder::Flag::Stateless);
    QString text = decoder(payload);
    if (decoder.hasError()) throw AppError(QStringLiteral("The terminal's message is not valid %1").arg(name));
    return text;
}

QString decodeStart(const QByteArray& head) {
    try {
        QString name;
        QStringDecoder decoder = decoderFor(head, name, QStringDecoder::Flag::Default);
        QString text = decoder(head);
        if (!decoder.hasError()) return text;
    } catch (const AppError&) {
    }
    return QString::fromLatin1(head);
}

}  // namespace CcvMessageText
