/*
 * Turns journal bytes into sale states and back. read cuts the bytes at line ends and hands each
 * line to JournalReader::take, which replays it on contents.sales or puts it aside with a reason.
 * The reader's index holds positions in that vector, so a settled sale is only set to null while
 * lines are still coming and is erased once the last one is taken. The line builders and write
 * produce the same records that take accepts, so a new kind of record needs both sides changed.
 */
#include "core/SaleJournalFile.h"

#include <QHash>

namespace {

using SaleJournalFile::Contents;
using SaleJournalFile::PutAside;

// The line end comes last and tells read that the record is whole; the dumped text must not
// contain one itself.
QByteArray journalLineOf(const Json& record) { return JsonRead::dump(record).toUtf8() + '\n'; }

// A sale's state holds a few dozen fields: one with more is no state of ours, and merging into
// it would cost time beyond the file's size.
constexpr std::size_t mostStateFields = 64;

// Has to match the field names SaleJournal passes to its set. What begin stored, such as "order"
// and "cents", is absent and so cannot be changed by a set line; "answers" is absent because
// answers have a record of their own.
bool journalFieldChangeable(const std::string& field) {
    static const char* const fields[] = {"asked",        "requestId", "reported", "ticket",  "ticketNumber", "linesSent", "orderUids",
                                         "ordersOnTicket", "linesWritten", "paySent", "payTaken", "closeSent", "end", "leftoverClosed"};
    for (const char* known : fields)
        if (field == known) return true;
    return false;
}

struct JournalReader {
    Contents contents;
    QHash<QString, std::size_t> index;  // sale id -> position in contents.sales
    bool otherVersion = false;

    void putAside(int line, QString why, bool maybeCharge = true) { contents.putAside.push_back({line, std::move(why), maybeCharge}); }

    // The first key found decides the kind of record, in the order version, begun, state, gone,
    // set, answer. The first four are handled before the check that the sale is known and not
    // gone, which set and answer need because they change an existing state.
    void take(const QByteArray& text, int line) {
        if (otherVersion) {
            putAside(line, QStringLiteral("it follows the head of another version's journal"));
            return;
        }
        const std::optional<Json> record = JsonRead::tryParse(text);
        if (!record || !record->is_object()) {
            putAside(line, QStringLiteral("it is no JSON object"));
            return;
        }
        if (const auto version = record->find("version"); version != record->end()) {
            if (!(version->is_number_integer() && version->get<qint64>() == SaleJournalFile::formatVersion)) {
                otherVersion = true;
                putAside(line, QStringLiteral("it is the head of a journal of another version"));
            }
            return;
        }
        const auto sale = record->find("sale");
        if (sale == record->end() || !sale->is_string() || sale->get<std::string>().empty()) {
            putAside(line, QStringLiteral("it names no sale"));
            return;
        }
        const QString id = QString::fromStdString(sale->get<std::string>());
        const auto known = index.constFind(id);
        // The index keeps the id of a sale that is gone, so beginning it again is refused as well.
        if (const auto begun = record->find("begun"); begun != record->end()) {
            if (!begun->is_object() || begun->size() > mostStateFields) return putAside(line, QStringLiteral("\"begun\" is no sale's state"));
            if (known != index.constEnd()) return putAside(line, QStringLiteral("sale %1 is begun a second time").arg(id));
            add(id, *begun);
            return;
        }
        // Replaces the state held so far instead of merging into it, and the sale keeps its place
        // in the order.
        if (const auto state = record->find("state"); state != record->end()) {
            if (!state->is_object() || state->size() > mostStateFields) return putAside(line, QStringLiteral("\"state\" is no sale's state"));
            if (known != index.constEnd())
                contents.sales[*known].second = *state;
            else
                add(id, *state);
            return;
        }
        // For a sale not known there is nothing to drop, so the line passes without being put
        // aside.
        if (const auto gone = record->find("gone"); gone != record->end()) {
            if (known != index.constEnd()) contents.sales[*known].second = nullptr;  // left out at the end
            return;
        }
        if (known == index.constEnd() || contents.sales[*known].second.is_null())
            return putAside(line, QStringLiteral("it names sale %1, which the journal has not begun").arg(id));
        Json& target = contents.sales[*known].second;
        if (const auto set = record->find("set"); set != record->end()) {
            if (!set->is_object()) return putAside(line, QStringLiteral("\"set\" is not an object"));
            // The names are checked in a loop of their own before target changes, so a record is
            // applied whole or not at all.
            for (auto field = set->begin(); field != set->end(); ++field)
                if (!journalFieldChangeable(field.key())) return putAside(line, QStringLiteral("\"set\" names a field a step does not change"));
            for (auto field = set->begin(); field != set->end(); ++field) target[field.key()] = field.value();
            return;
        }
        if (const auto answer = record->find("answer"); answer != record->end()) {
            if (!answer->is_object()) return putAside(line, QStringLiteral("\"answer\" is not an object"));
            Json& answers = target["answers"];
            if (!answers.is_array()) answers = Json::array();
            answers.push_back(*answer);
            if (answers.size() > std::size_t(SaleJournalFile::answersKept)) answers.erase(answers.begin());
            return;
        }
        putAside(line, QStringLiteral("it holds none of the journal's records"));
    }

    void add(const QString& id, Json state) {
        // The size before the append is the new sale's position: the first sale gets 0, the second
        // 1.
        index.insert(id, contents.sales.size());
        contents.sales.emplace_back(id, std::move(state));
    }
};

}  // namespace

namespace SaleJournalFile {

Contents read(const QByteArray& bytes) {
    JournalReader reader;
    qsizetype at = 0;
    int line = 0;
    while (at < bytes.size()) {
        // Blank lines are counted too, so the number in a report matches the line in the file.
        ++line;
        const qsizetype end = bytes.indexOf('\n', at);
        if (end < 0) {
            // Written up to here when the kiosk stopped: what it held had not happened yet.
            const QByteArray rest = bytes.mid(at);
            // An object cut short does not parse, so a last line that does parse lacks only its
            // line end and is taken like the others.
            if (const std::optional<Json> record = JsonRead::tryParse(rest); record && record->is_object())
                reader.take(rest, line);
            else
                reader.contents.cutAtEnd = true;
            break;
        }
        const QByteArray text = bytes.mid(at, end - at);
        // SaleJournal may put a line end before a record after a failed write, which can leave a
        // blank line that is no damage.
        if (!text.trimmed().isEmpty()) reader.take(text, line);
        at = end + 1;
    }
    Contents contents = std::move(reader.contents);
    std::erase_if(contents.sales, [](const std::pair<QString, Json>& sale) { return sale.second.is_null(); });
    return contents;
}

QByteArray versionLine() { return journalLineOf(Json{{"version", formatVersion}}); }

QByteArray begunLine(const QString& sale, const Json& state) { return journalLineOf(Json{{"sale", sale.toStdString()}, {"begun", state}}); }

QByteArray setLine(const QString& sale, const Json& fields) { return journalLineOf(Json{{"sale", sale.toStdString()}, {"set", fields}}); }

QByteArray answerLine(const QString& sale, const Json& answer) { return journalLineOf(Json{{"sale", sale.toStdString()}, {"answer", answer}}); }

QByteArray goneLine(const QString& sale) { return journalLineOf(Json{{"sale", sale.toStdString()}, {"gone", true}}); }

// Keeps the order of the sales given, which read returns unchanged. One state line stands for the
// whole history of a sale, so the file shrinks to what is still held.
QByteArray write(const std::vector<std::pair<QString, Json>>& sales) {
    QByteArray bytes = versionLine();
    for (const auto& [id, state] : sales) bytes += journalLineOf(Json{{"sale", id.toStdString()}, {"state", state}});
    return bytes;
}

}  // namespace SaleJournalFile
