#include "payment/ccv/CcvMessageText.h"

#include "util/AppError.h"
#include "util/EightBitEncoding.h"
#include "util/Utf8Scan.h"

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

// An encoding name as XML allows it written ("ISO-8859-1", "iso_8859-1", "Windows-1252"),
// reduced to one form for comparing: upper case, without '-' and '_'.
QString comparable(const QString& name) {
    QString key = name.toUpper();
    key.remove(QLatin1Char('-'));
    key.remove(QLatin1Char('_'));
    return key;
}

// Whether a declaration fits the encoding the bytes themselves show (a byte-order mark, or
// 16- or 32-bit units): a UTF-16 document cannot be ISO-8859-1, whatever it says.
bool declarationFits(const QString& declared, QStringConverter::Encoding detected) {
    const QString key = comparable(declared);
    switch (detected) {
    case QStringConverter::Utf8: return key == QLatin1String("UTF8");
    case QStringConverter::Utf16:
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE: return key.startsWith(QLatin1String("UTF16"));
    case QStringConverter::Utf32:
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE: return key.startsWith(QLatin1String("UTF32"));
    default: return true;
    }
}

// The encoding the XML declaration at the start of a text names; empty without one. Qt's
// reader takes the declaration apart.
QString declarationOf(QStringView text) {
    if (!text.startsWith(QLatin1String("<?xml"))) return {};
    const qsizetype end = text.indexOf(QLatin1String("?>"));
    if (end < 0) return {};
    QXmlStreamReader reader(text.left(end + 2).toString());
    if (reader.readNext() != QXmlStreamReader::StartDocument) return {};
    return reader.documentEncoding().toString();
}

// How a payload is read: a Qt decoder for the Unicode encodings, a table for the 8-bit ones.
// The decoder is made where it is used, never moved: Qt 6.4's decoders can lose their error
// report in a move.
struct Reading {
    QString name;                                  // as the bytes show it, or as declared
    QStringConverter::Encoding unicode = QStringConverter::Utf8;
    std::optional<EightBitEncoding> eightBit;      // set for a declared 8-bit encoding
};

// The 8-bit encodings a terminal writes besides UTF-8 (all of which keep ASCII as it is).
// Any other is refused, as expat refuses it: in UTF-7, for one, "+ADw-" is a '<', so a text
// would turn into markup.
Reading readingFor(const QByteArray& payload) {
    Reading reading;
    if (const auto detected = encodingOfTheBytes(payload)) {
        reading.name = QString::fromLatin1(QStringConverter::nameForEncoding(*detected));
        reading.unicode = *detected;
        return reading;
    }
    reading.name = CcvMessageText::declaredEncoding(payload);
    if (reading.name.isEmpty()) {
        reading.name = QStringLiteral("UTF-8");
        return reading;
    }
    // An 8-bit document cannot be in a 16- or 32-bit encoding, whatever its declaration says.
    if (const auto builtin = QStringConverter::encodingForName(reading.name.toLatin1().constData()); builtin && isWide(*builtin))
        throw AppError(QStringLiteral("The terminal's message declares the encoding %1 but is not written in it").arg(reading.name));
    if (comparable(reading.name) == QLatin1String("UTF8")) return reading;
    reading.eightBit = EightBitEncoding::named(reading.name);
    if (!reading.eightBit)
        throw AppError(QStringLiteral("The terminal's message is in the encoding %1, which the kiosk cannot read").arg(reading.name));
    return reading;
}

// How many of the bytes, from the start, hold whole valid characters of a 16- or 32-bit
// encoding: no unit cut short, no surrogate without its partner, nothing above U+10FFFF.
// Qt's decoders of these encodings put replacement characters in and report no error, so the
// bytes are checked here.
qsizetype validWideBytes(const QByteArray& bytes, QStringConverter::Encoding encoding) {
    const bool utf32 = encoding == QStringConverter::Utf32 || encoding == QStringConverter::Utf32LE ||
                       encoding == QStringConverter::Utf32BE;
    const int unitSize = utf32 ? 4 : 2;
    // Without a byte-order mark the plain UTF-16 and UTF-32 are big-endian; with one, the mark says.
    bool little = encoding == QStringConverter::Utf16LE || encoding == QStringConverter::Utf32LE;
    qsizetype at = 0;
    if (encoding == QStringConverter::Utf16 || encoding == QStringConverter::Utf32) {
        if (bytes.startsWith(utf32 ? QByteArrayView("\xFF\xFE\0\0", 4) : QByteArrayView("\xFF\xFE", 2))) little = true;
    }
    const auto unitAt = [&](qsizetype i) {
        char32_t unit = 0;
        for (int k = 0; k < unitSize; ++k) {
            const auto byte = static_cast<unsigned char>(bytes.at(i + (little ? unitSize - 1 - k : k)));
            unit = (unit << 8) | byte;
        }
        return unit;
    };
    while (at + unitSize <= bytes.size()) {
        const char32_t unit = unitAt(at);
        if (utf32) {
            if (unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF)) return at;
            at += 4;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return at;  // a low surrogate without the high one before it
        } else if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (at + 4 > bytes.size()) return at;
            const char32_t low = unitAt(at + 2);
            if (low < 0xDC00 || low > 0xDFFF) return at;
            at += 4;
        } else {
            at += 2;
        }
    }
    return at;
}

}  // namespace

namespace CcvMessageText {

QString declaredEncoding(const QByteArray& payload) {
    const qsizetype end = payload.indexOf("?>");
    if (end < 0) return {};
    // The declaration is ASCII in every 8-bit encoding.
    return declarationOf(QString::fromLatin1(payload.left(end + 2)));
}

QString decode(const QByteArray& payload) {
    const Reading reading = readingFor(payload);
    QString text;
    if (reading.eightBit) {
        qsizetype decoded = 0;
        text = reading.eightBit->decode(payload, &decoded);
        if (decoded < payload.size())
            throw AppError(QStringLiteral("The terminal's message is not valid %1: its byte 0x%2 at offset %3 is no character of that encoding")
                               .arg(reading.name, QString::number(static_cast<unsigned char>(payload.at(decoded)), 16).toUpper())
                               .arg(decoded));
        return text;
    }
    if (isWide(reading.unicode) && validWideBytes(payload, reading.unicode) != payload.size())
        throw AppError(QStringLiteral("The terminal's message is not valid %1").arg(reading.name));
    QStringDecoder decoder(reading.unicode, QStringDecoder::Flag::Stateless);
    text = decoder(payload);
    if (decoder.hasError()) throw AppError(QStringLiteral("The terminal's message is not valid %1").arg(reading.name));
    if (const auto detected = encodingOfTheBytes(payload)) {
        const QString declared = declarationOf(text);
        if (!declared.isEmpty() && !declarationFits(declared, *detected))
            throw AppError(QStringLiteral("The terminal's message declares the encoding %1 but is written in %2").arg(declared, reading.name));
    }
    return text;
}

QString decodeStart(const QByteArray& head) {
    try {
        const Reading reading = readingFor(head);
        if (reading.eightBit) return reading.eightBit->decode(head);
        const qsizetype valid = isWide(reading.unicode) ? validWideBytes(head, reading.unicode) : Utf8Scan::validPrefix(head);
        QStringDecoder decoder(reading.unicode, QStringDecoder::Flag::Stateless);
        return decoder(QByteArrayView(head).first(valid));
    } catch (const AppError&) {
    }
    // An encoding the kiosk does not read, but whose declaration reads as ASCII: its printable
    // ASCII bytes mean themselves in any such encoding, up to one that could shift a stateful
    // encoding to other characters (ESC, SO and SI of ISO-2022, '+' of UTF-7).
    qsizetype plain = 0;
    for (; plain < head.size(); ++plain) {
        const char c = head.at(plain);
        if (!((c >= 0x20 && c < 0x7F && c != '+') || c == '\t' || c == '\r' || c == '\n')) break;
    }
    return QString::fromLatin1(head.first(plain));
}

}  // namespace CcvMessageText
