#include "app/LogOutboxFile.h"

#include "util/JsonRead.h"

#include <algorithm>

namespace {

using LogOutboxFile::Contents;
using LogOutboxFile::PutAside;

// Every event is written starting with these bytes. Inside a text a quote is escaped, so they
// stand nowhere else in a file of ours: where the file does not parse, each one marks where the
// next event begins.
const QByteArray eventStart = QByteArrayLiteral("{\"seq\":");

// Whether bytes that could not be read may record a charge: only bytes that show the event's
// "charge" as false, or that hold no event at all, are known to record none.
bool mayHoldCharge(const QByteArray& bytes) {
    const bool anEvent = bytes.contains("\"seq\":") || bytes.contains("\"event\":") || bytes.contains("\"charge\":");
    return anEvent && (bytes.contains("\"charge\":true") || !bytes.contains("\"charge\":false"));
}

const Json* field(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Reads one event; why it cannot be kept otherwise.
std::optional<QString> readEvent(const Json& item, LogOutboxEntry& entry, bool& maybeCharge) {
    maybeCharge = true;
    if (!item.is_object()) return QStringLiteral("it is not an object");
    const Json* charge = field(item, "charge");
    if (!charge || !charge->is_boolean()) return QStringLiteral("\"charge\" is not true or false");
    entry.charge = charge->get<bool>();
    maybeCharge = entry.charge;
    const Json* seq = field(item, "seq");
    const std::optional<qint64> number = seq ? JsonRead::int64Of(*seq) : std::nullopt;
    if (!number || *number < 1) return QStringLiteral("\"seq\" is not a whole number from 1 up");
    entry.seq = *number;
    const Json* event = field(item, "event");
    if (!event || !event->is_string()) return QStringLiteral("\"event\" is not a text");
    entry.event = QString::fromStdString(event->get<std::string>());
    const Json* post = field(item, "post");
    if (!post || !post->is_boolean()) return QStringLiteral("\"post\" is not true or false");
    entry.post = post->get<bool>();
    if (const Json* row = field(item, "cloudLog"); row && !row->is_null()) {
        if (!row->is_string()) return QStringLiteral("\"cloudLog\" is neither a text nor null");
        entry.cloudLog = QString::fromStdString(row->get<std::string>());
    }
    if (const Json* master = field(item, "masterUserId"); master && !master->is_null()) {
        entry.masterUserId = JsonRead::int64Of(*master);
        if (!entry.masterUserId) return QStringLiteral("\"masterUserId\" is neither a whole number nor null");
    }
    return std::nullopt;
}

QString eventName(int index) { return QStringLiteral("event %1").arg(index); }

struct Reader {
    const QByteArray& bytes;
    Contents contents;

    void take(const Json& item, int index) {
        LogOutboxEntry entry;
        bool maybeCharge = true;
        if (const std::optional<QString> why = readEvent(item, entry, maybeCharge)) {
            contents.putAside.push_back({eventName(index), *why, maybeCharge});
            return;
        }
        if (entry.post && entry.event.isEmpty()) entry.post = false;
        if (!entry.post && !entry.cloudLog) return;  // nothing is due for it any more
        contents.entries.push_back(std::move(entry));
    }

    void putAsideWhole(const QString& why) { contents.putAside.push_back({QStringLiteral("the file"), why, mayHoldCharge(bytes)}); }

    // False when the file is of another form: then it is put aside whole.
    bool readHead(const Json& head) {
        const Json* version = field(head, "version");
        const std::optional<qint64> number = version ? JsonRead::int64Of(*version) : std::nullopt;
        if (!number) {
            contents.damage << QStringLiteral("its \"version\" is not %1").arg(LogOutboxFile::formatVersion);
            return true;
        }
        if (*number == LogOutboxFile::formatVersion) return true;
        putAsideWhole(QStringLiteral("it is of another form (version %1)").arg(*number));
        return false;
    }

    void readParsed(const Json& root) {
        const Json* events = root.is_object() ? field(root, "events") : nullptr;
        if (!events || !events->is_array()) return readDamaged();
        if (!readHead(root)) return;
        int index = 0;
        for (const Json& item : *events) take(item, ++index);
    }

    // The head as written: the version and a list of events, here cut off after its opening.
    static std::optional<Json> headOf(const QByteArray& head) {
        for (const char* ending : {"]}", "}", ""}) {
            std::optional<Json> read = JsonRead::tryParse(head + ending);
            if (!read || !read->is_object()) continue;
            const Json* events = field(*read, "events");
            if (events && events->is_array() && events->empty()) return read;
        }
        return std::nullopt;
    }

    // Where the object that opens at `from` closes, looking no further than `to`; -1 when it
    // does not close there.
    qsizetype closingBrace(qsizetype from, qsizetype to) const {
        int depth = 0;
        bool inText = false;
        bool escaped = false;
        for (qsizetype i = from; i < to; ++i) {
            const char c = bytes.at(i);
            if (inText) {
                if (escaped) escaped = false;
                else if (c == '\\') escaped = true;
                else if (c == '"') inText = false;
            } else if (c == '"') {
                inText = true;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth == 0) return c == '}' ? i : -1;
            }
        }
        return -1;
    }

    // The file does not parse as a whole: each event is read from where it begins.
    void readDamaged() {
        const qsizetype first = bytes.indexOf(eventStart);
        const std::optional<Json> head = headOf(bytes.left(first < 0 ? bytes.size() : first));
        if (first < 0) {
            // No event begins anywhere: the file is cut short before its first event, or none of ours.
            if (!head) putAsideWhole(QStringLiteral("it does not read as a log outbox"));
            else if (readHead(*head)) contents.damage << QStringLiteral("it is cut short before its first event");
            return;
        }
        if (!head) contents.damage << QStringLiteral("its head is damaged");
        else if (!readHead(*head)) return;

        int index = 0;
        for (qsizetype start = first; start >= 0;) {
            ++index;
            const qsizetype next = bytes.indexOf(eventStart, start + 1);
            const qsizetype end = next < 0 ? bytes.size() : next;
            const qsizetype close = closingBrace(start, end);
            if (close < 0) {
                const QByteArray piece = bytes.mid(start, end - start);
                const QString why = next < 0 ? QStringLiteral("it is cut short") : QStringLiteral("it does not read");
                contents.putAside.push_back({eventName(index), why, mayHoldCharge(piece)});
            } else {
                const QByteArray piece = bytes.mid(start, close + 1 - start);
                if (const std::optional<Json> item = JsonRead::tryParse(piece))
                    take(*item, index);
                else
                    contents.putAside.push_back({eventName(index), QStringLiteral("it does not read"), mayHoldCharge(piece)});
                noteBetween(bytes.mid(close + 1, end - close - 1), index, next < 0);
            }
            start = next;
        }
    }

    // What stands after an event: a comma before the next one, the end of the list and of the
    // file after the last.
    void noteBetween(const QByteArray& between, int index, bool last) {
        QByteArray bare;
        for (const char c : between)
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') bare += c;
        if (!last) {
            if (bare != ",") contents.damage << QStringLiteral("the bytes after %1 are damaged").arg(eventName(index));
        } else if (bare.isEmpty() || bare == "," || bare == "]") {
            contents.damage << QStringLiteral("it is cut short after %1").arg(eventName(index));
        } else if (bare != "]}") {
            contents.damage << QStringLiteral("the bytes after %1 are damaged").arg(eventName(index));
        }
    }

    Contents run() {
        if (bytes.trimmed().isEmpty()) {
            contents.damage << QStringLiteral("it is empty");
            return std::move(contents);
        }
        if (const std::optional<Json> whole = JsonRead::tryParse(bytes)) readParsed(*whole);
        else readDamaged();
        // Numbered afresh: the order is the file's, and no stored number can run over.
        qint64 seq = 0;
        for (LogOutboxEntry& entry : contents.entries) entry.seq = ++seq;
        return std::move(contents);
    }
};

}  // namespace

namespace LogOutboxFile {

bool Contents::maybeChargePutAside() const {
    return std::any_of(putAside.begin(), putAside.end(), [](const PutAside& p) { return p.maybeCharge; });
}

Contents read(const QByteArray& bytes) { return Reader{bytes, {}}.run(); }

QByteArray head() { return QByteArrayLiteral("{\"version\":") + QByteArray::number(formatVersion) + QByteArrayLiteral(",\"events\":["); }

QByteArray tail() { return QByteArrayLiteral("]}"); }

QByteArray event(const LogOutboxEntry& e, bool markable) {
    Json item = Json::object();
    item["seq"] = e.seq;  // first: see eventStart
    item["event"] = e.event.toStdString();
    item["post"] = e.post;
    const Json cloudLog = jsonOrNull(e.cloudLog);
    item["cloudLog"] = cloudLog;
    item["masterUserId"] = jsonOrNull(e.masterUserId);
    item["charge"] = e.charge;
    QByteArray bytes = QByteArray::fromStdString(item.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (markable) {
        // Done, it reads "post":false (one more letter than true) and "cloudLog":null.
        const qsizetype rowLength = qsizetype(cloudLog.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).size());
        const qsizetype room = (e.post ? 1 : 0) + std::max<qsizetype>(0, 4 - rowLength);
        if (room > 0) bytes.insert(bytes.size() - 1, QByteArray(room, ' '));
    }
    return bytes;
}

QByteArray write(const std::vector<LogOutboxEntry>& entries) {
    QByteArray bytes = head();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) bytes += ',';
        bytes += event(entries[i]);
    }
    return bytes + tail();
}

}  // namespace LogOutboxFile
