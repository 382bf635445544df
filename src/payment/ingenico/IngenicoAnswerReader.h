#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

// Reads what one connection to the card bridge has received for the answer's markers: "999*"
// (paid) and "666*" (not paid; cancelled when "cancelled" was received with it). The bridge
// writes its answers without a frame and TCP keeps no read borders, so a marker may come in two
// reads ("99", then "9*") and a read may end inside a UTF-8 character: the text is decoded
// across reads and searched as one. The read in which a marker ends closes the answer; the next
// read starts the next one. A read costs time in proportion to its own size, and of an answer
// without a marker only its last characters are kept (at most keptCharacters).
class IngenicoAnswerReader {
public:
    enum class Verdict { None, Paid, NotPaid, Cancelled };
    struct Result {
        Verdict verdict = Verdict::None;
        QString answer;           // the answer's text up to here, when a marker closed it
        bool unreadable = false;  // the read was not UTF-8: it was passed over
    };

    static constexpr qsizetype keptCharacters = 16 * 1024;

    // One read. Bytes that are not UTF-8 make the read unreadable: it decides nothing, and a
    // marker cannot be made of the text before it and the text after it.
    Result append(QByteArrayView bytes);
    // The text of the answer not yet closed by a marker.
    const QString& pending() const { return m_text; }

private:
    QStringDecoder m_decoder{QStringDecoder::Utf8};  // keeps a character cut at the end of a read
    QString m_text;
    qsizetype m_searched = 0;  // where a marker not yet found may begin, at the earliest
};
