/*
 * Cuts one connection's byte stream into replies by its pauses. append() collects chunks in
 * m_buffer and restarts the quiet timer; when that timer runs out, onQuiet() either waits another
 * round, because the end looks cut, or passes the gathering to emitGathered(), which decodes it,
 * puts missing separators back and emits it. flush() takes the same last step at once. While
 * m_skipping is set, chunks only keep the timer running.
 */
#include "payment/worldline/WorldLineTimReplyReader.h"

#include "payment/TerminalSocket.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {

const std::array<QString, 2> keys{QStringLiteral("display"), QStringLiteral("status")};
const std::array<QString, 3> statusWords{QStringLiteral("success"), QStringLiteral("cancelled"), QStringLiteral("declined")};

// An empty text counts as the beginning of any word, so callers deal with an empty field
// themselves.
bool properPrefixOfAny(const QString& text, const auto& words) {
    for (const QString& word : words)
        if (text.size() < word.size() && word.startsWith(text)) return true;
    return false;
}

// Bytes at the end that begin a UTF-8 character without finishing it.
bool endsInsideUtf8(const QByteArray& bytes) {
    // A UTF-8 character has at most four bytes, so the first byte of an unfinished one is among
    // the last three. For E2 82 the second step back finds E2, which announces three bytes where
    // only two are there: cut.
    for (int back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto c = static_cast<unsigned char>(bytes.at(bytes.size() - back));
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const int length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        return length > back;
    }
    return false;
}

}  // namespace

WorldLineTimReplyReader::WorldLineTimReplyReader(std::chrono::milliseconds quietGap, QObject* parent)
    : QObject(parent), m_quietGap(quietGap) {
    m_quiet.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, &WorldLineTimReplyReader::onQuiet);
}

bool WorldLineTimReplyReader::isKey(const QString& field) {
    return std::find(keys.begin(), keys.end(), field) != keys.end();
}

bool WorldLineTimReplyReader::isStatusWord(const QString& value) {
    return std::find(statusWords.begin(), statusWords.end(), value) != statusWords.end();
}

// Walks the fields as alternating keys and values. "display;Insert cardstatus;success" has
// "success" where a key belongs; the value before it ends in "status", so that is cut off and the
// result is "display;Insert card;status;success".
QString WorldLineTimReplyReader::separated(const QString& text) {
    const QStringList fields = text.split(QLatin1Char(';'));
    QStringList out;
    bool expectKey = true;
    for (const QString& field : fields) {
        if (!expectKey) {
            out.append(field);
            expectKey = true;
            continue;
        }
        if (isKey(field)) {
            out.append(field);
            expectKey = false;
            continue;
        }
        // A field where a key belongs that is none: the value before it may have swallowed
        // the next reply's key ("Insert cardstatus").
        // A status is split off only for a status word (whole or begun), so that a display
        // text ending in "status" keeps its words.
        bool split = false;
        if (out.size() >= 2 && out.size() % 2 == 0) {
            QString& value = out.last();
            for (const QString& key : keys) {
                const bool fits = key != QLatin1String("status") || (!field.isEmpty() && (isStatusWord(field) || properPrefixOfAny(field, statusWords)));
                // The value must be longer than the key: one that consists of the key word alone
                // stays a value.
                if (fits && value.size() > key.size() && value.endsWith(key)) {
                    value.chop(key.size());
                    out.append(key);
                    out.append(field);
                    // The field has become the new key's value, so expectKey stays true for the
                    // next one.
                    split = true;
                    break;
                }
            }
        }
        // An unknown key is kept, and the field after it is taken as its value.
        if (!split) {
            out.append(field);
            expectKey = false;
        }
    }
    return out.join(QLatin1Char(';'));
}

bool WorldLineTimReplyReader::looksCut(const QByteArray& bytes) {
    if (endsInsideUtf8(bytes)) return true;
    const std::optional<QString> text = TerminalSocket::decodeUtf8(bytes);
    // Bytes that cannot be decoded are not worth holding; emitGathered() reports them.
    if (!text) return false;
    const QStringList fields = separated(*text).split(QLatin1Char(';'));
    const QString& last = fields.constLast();
    // An odd number of fields means the last one stands at a key's place: "disp" is held,
    // "status;succ" goes on to the status check below.
    const bool atKey = fields.size() % 2 == 1;
    if (atKey) return !last.isEmpty() && properPrefixOfAny(last, keys);
    // A status value still short of a whole word.
    return fields.at(fields.size() - 2) == QLatin1String("status") && !isStatusWord(last) && (last.isEmpty() || properPrefixOfAny(last, statusWords));
}

void WorldLineTimReplyReader::append(const QByteArray& chunk) {
    if (chunk.isEmpty()) return;
    // Restarted even while passing over, so that only a real pause ends an overlong run.
    m_quiet.start(m_quietGap);
    if (m_skipping) return;
    // Checked before appending, so the buffer never exceeds maxBytes. What was gathered goes too,
    // and m_skipping keeps overlong() to one signal per run.
    if (m_buffer.size() + chunk.size() > maxBytes) {
        m_buffer.clear();
        m_skipping = true;
        emit overlong();
        return;
    }
    // Timed from the first byte, so later chunks do not extend holdLimit.
    if (m_buffer.isEmpty()) m_since.start();
    m_buffer += chunk;
}

void WorldLineTimReplyReader::onQuiet() {
    m_skipping = false;
    if (m_buffer.isEmpty()) return;
    if (looksCut(m_buffer) && !m_since.hasExpired(holdLimit.count())) {
        m_quiet.start(m_quietGap);
        return;
    }
    emitGathered();
}

void WorldLineTimReplyReader::flush() {
    m_quiet.stop();
    m_skipping = false;
    if (!m_buffer.isEmpty()) emitGathered();
}

void WorldLineTimReplyReader::emitGathered() {
    // Emptied before the signals, so a slot that calls append() or flush() finds a fresh buffer.
    const QByteArray bytes = std::exchange(m_buffer, QByteArray());
    const std::optional<QString> text = TerminalSocket::decodeUtf8(bytes);
    if (!text) {
        emit unreadable();
        return;
    }
    emit replyReceived(separated(*text));
}
