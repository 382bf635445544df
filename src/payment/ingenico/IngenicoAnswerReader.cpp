/*
 * Collects the bytes of a connection as text and gives a verdict once a marker shows up. append()
 * decodes what it can, carries a cut character over in m_cut, then searches only the new end of
 * m_text.
 */
#include "payment/ingenico/IngenicoAnswerReader.h"

#include "util/Utf8Scan.h"

#include <algorithm>
#include <utility>

namespace {
const QString paidMarker = QStringLiteral("999*");
const QString notPaidMarker = QStringLiteral("666*");
const QString cancelledWord = QStringLiteral("cancelled");
// Both markers must have this length, as the search window depends on it.
constexpr qsizetype markerLength = 4;
}  // namespace

IngenicoAnswerReader::Result IngenicoAnswerReader::append(QByteArrayView bytes) {
    Result result;
    const QByteArray data = std::exchange(m_cut, QByteArray()) + bytes.toByteArray();
    const QByteArrayView all(data);
    qsizetype at = 0;
    while (at < all.size()) {
        const qsizetype valid = Utf8Scan::validPrefix(all.sliced(at));
        m_text += QString::fromUtf8(all.sliced(at, valid));
        at += valid;
        if (at == all.size()) break;
        if (Utf8Scan::isUnfinishedCharacter(all.sliced(at))) {
            m_cut = all.sliced(at).toByteArray();  // the next read may finish it
            break;
        }
        // One byte at a time: an ASCII byte after a broken sequence stays itself.
        if (result.undecodableBytes.size() < reportedBytes) result.undecodableBytes += all[at];
        ++result.undecodable;
        m_text += QChar(QChar::ReplacementCharacter);
        ++at;
    }
    // Only a marker that reaches into this read is new.
    const qsizetype from = std::max<qsizetype>(0, m_searched - (markerLength - 1));
    const bool paid = m_text.indexOf(paidMarker, from) >= 0;
    if (!paid && m_text.indexOf(notPaidMarker, from) < 0) {
        // 20000 characters are cut to the last 8192, so trimming is not repeated at each read.
        if (m_text.size() > keptCharacters) m_text.remove(0, m_text.size() - keptCharacters / 2);
        m_searched = m_text.size();
        return result;
    }
    // Paid wins when both markers are present.
    result.verdict = paid ? Verdict::Paid : m_text.contains(cancelledWord) ? Verdict::Cancelled : Verdict::NotPaid;
    result.answer = std::exchange(m_text, QString());
    m_searched = 0;
    return result;
}
