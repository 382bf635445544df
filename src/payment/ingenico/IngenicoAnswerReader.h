#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Reads what one connection to the card bridge has received for the answer's markers: "999*"
// (paid) and "666*" (not paid; cancelled when "cancelled" was received with it). The bridge
// writes its answers without a frame and TCP keeps no read borders, so a marker may come in two
// reads ("99", then "9*") and a read may end inside a UTF-8 character: the text is decoded
// across reads and searched as one. The markers are ASCII, so they are found whatever else the
// bytes hold: a byte that is not UTF-8 becomes U+FFFD in the text (never joining or splitting
// ASCII) and is reported. The read in which a marker ends closes the answer; the next read
// starts the next one. A read costs time in proportion to its own size, and of an answer
// without a marker only its last characters are kept (at most keptCharacters).
class IngenicoAnswerReader {
public:
    enum class Verdict { None, Paid, NotPaid, Cancelled };
    struct Result {
        Verdict verdict = Verdict::None;
        QString answer;              // the answer's text up to here, when a marker closed it
        qsizetype undecodable = 0;   // bytes of this read that are not UTF-8
        QByteArray undecodableBytes; // the first of them (at most reportedBytes), for the log
    };

    static constexpr qsizetype keptCharacters = 16 * 1024;
    static constexpr qsizetype reportedBytes = 32;

    Result append(QByteArrayView bytes);
    // The text of the answer not yet closed by a marker.
    const QString& pending() const { return m_text; }

private:
    QByteArray m_cut;  // the start of a character cut at the end of the last read
    QString m_text;
    qsizetype m_searched = 0;  // where a marker not yet found may begin, at the earliest
};
