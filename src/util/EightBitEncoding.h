#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

// An 8-bit encoding that an XML document may declare, read by the mapping tables of the
// standards as Python's codecs and iconv hold them: US-ASCII, ISO-8859-1 to -16 (there is no
// -12) and windows-1250 to -1258. Each keeps ASCII as it is. A byte that a table leaves
// undefined (0x81 in windows-1252, 0xA5 in ISO-8859-3, any byte above 0x7F in US-ASCII) is no
// character at all, so a document holding one is not text in its encoding. Qt's own decoders
// are not used for these: some fill those gaps with control characters, and their error
// report does not survive being moved.
class EightBitEncoding {
public:
    // The encoding a declaration names, in any letter case and with or without '-' and '_'
    // ("ISO-8859-7", "iso_8859-7", "Windows-1252", "cp1252", "latin1", "ascii"); none for
    // any other name.
    static std::optional<EightBitEncoding> named(QStringView name);

    // Its standard name: "US-ASCII", "ISO-8859-7", "windows-1252".
    QString name() const { return QString::fromLatin1(m_name); }

    // The text of the bytes up to the first one the encoding does not define; decodedBytes
    // (when given) is set to how many bytes that is, all of them when every byte is defined.
    QString decode(QByteArrayView bytes, qsizetype* decodedBytes = nullptr) const;

private:
    EightBitEncoding(const char* name, const char16_t* upperHalf) : m_name(name), m_upperHalf(upperHalf) {}

    const char* m_name;
    const char16_t* m_upperHalf;  // the characters of 0x80-0xFF, 0 where undefined; none: ASCII only
};
