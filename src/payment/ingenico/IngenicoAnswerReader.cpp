#include "payment/ingenico/IngenicoAnswerReader.h"

#include <algorithm>
#include <utility>

namespace {
const QString paidMarker = QStringLiteral("999*");
const QString notPaidMarker = QStringLiteral("666*");
const QString cancelledWord = QStringLiteral("cancelled");
constexpr qsizetype markerLength = 4;
}  // namespace

IngenicoAnswerReader::Result IngenicoAnswerReader::append(QByteArrayView bytes) {
    Result result;
    const QString text = m_decoder.decode(bytes);
    if (m_decoder.hasError()) {
        // What came before cannot join what comes after into a marker.
        m_decoder.resetState();
        m_text.clear();
        m_searched = 0;
        result.unreadable = true;
        return result;
    }
    m_text += text;
    // Only a marker that reaches into this read is new.
    const qsizetype from = std::max<qsizetype>(0, m_searched - (markerLength - 1));
    const bool paid = m_text.indexOf(paidMarker, from) >= 0;
    if (!paid && m_text.indexOf(notPaidMarker, from) < 0) {
        if (m_text.size() > keptCharacters) m_text.remove(0, m_text.size() - keptCharacters / 2);
        m_searched = m_text.size();
        return result;
    }
    result.verdict = paid ? Verdict::Paid : m_text.contains(cancelledWord) ? Verdict::Cancelled : Verdict::NotPaid;
    result.answer = std::exchange(m_text, QString());
    m_searched = 0;
    return result;
}
