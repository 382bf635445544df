/*
 * Holds the sales in memory as JSON states in m_sales and mirrors each change to a file, one
 * appended line for one step. load replays the file into m_sales, begin adds a sale, and later
 * steps mostly go through set, which merges fields into the state and hands the matching line to
 * append. Memory has to change before the file does, because append may end in compact, which
 * writes m_sales and not the line. m_running picks the sale that the terminal calls write to, and
 * prune takes a settled sale out of memory and file.
 */
#include "core/SaleJournal.h"

#include "core/Detached.h"
#include "core/GVariables.h"
#include "core/LogService.h"
#include "core/SaleJournalFile.h"
#include "util/AppError.h"
#include "util/AsideFile.h"
#include "util/AtomicFileWrite.h"
#include "util/FileSync.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>

namespace {

const QString journalStage = QStringLiteral("Sale Journal");

// Told to the staff without holding up the step that found it.
void logSaleJournalError(const QString& error, bool charge) {
    LogModel event;
    event.stage = journalStage;
    event.error = error;
    event.charge = charge;
    detached(GVariables::logService().sendLog(std::move(event)), journalStage);
}

QString journalPiecesListed(const std::vector<SaleJournalFile::PutAside>& pieces) {
    constexpr std::size_t named = 10;
    QStringList shown;
    for (std::size_t i = 0; i < pieces.size() && i < named; ++i)
        shown << QStringLiteral("line %1 (%2)").arg(pieces[i].line).arg(pieces[i].why);
    if (pieces.size() > named) shown << QStringLiteral("%1 more").arg(pieces.size() - named);
    return shown.join(QStringLiteral("; "));
}

}  // namespace

SaleJournal::SaleJournal(QString path) : m_path(std::move(path)) {}

SaleJournal::~SaleJournal() = default;

SaleJournal* SaleJournal::ofThisRun() { return GVariables::exists<SaleJournal>() ? &GVariables::saleJournal() : nullptr; }

// Works in three steps: parse the lines, test each sale's state, then write the file afresh. A
// file with damage has to be moved aside before the last step, because compact puts a new file at
// the same path.
void SaleJournal::load() {
    if (m_loaded) return;
    m_loaded = true;
    QFile file(m_path);
    if (!file.exists()) return;
    SaleJournalFile::Contents contents;
    bool larger = false;
    if (!file.open(QIODevice::ReadOnly)) {
        contents.putAside.push_back({0, QStringLiteral("the file cannot be opened: %1").arg(file.errorString()), true});
    } else {
        // Reading stops at the bound, so the last line may be cut in the middle. The larger flag
        // then adds a piece to putAside, so that this is not taken for a clean file with a cut
        // end.
        const QByteArray bytes = file.read(largestFile);
        larger = !file.atEnd();
        file.close();
        contents = SaleJournalFile::read(bytes);
    }
    for (auto& [id, state] : contents.sales) {
        try {
            // Called only for its exception: the state is kept as JSON, and a sale that throws
            // here does not reach m_sales.
            JournaledSale::fromJson(state);
            m_sales.push_back(Sale{id, std::move(state)});
        } catch (const std::exception& e) {
            contents.putAside.push_back({0, QStringLiteral("sale %1 does not read: %2").arg(id, AppError::textOf(e)), true});
        }
    }
    if (larger) contents.putAside.push_back({0, QStringLiteral("it is larger than %1 bytes, and only those were read").arg(largestFile), true});

    if (!contents.clean()) {
        // Nothing read is lost: the file as it was stays beside the new one.
        const std::optional<QString> movedTo = AsideFile::moveAside(m_path, QStringLiteral("put-aside"));
        LoadReport report;
        report.maybeChargePutAside = std::any_of(contents.putAside.begin(), contents.putAside.end(),
                                                 [](const SaleJournalFile::PutAside& p) { return p.maybeCharge; });
        report.text = QStringLiteral("The sale journal %1 was not kept whole: %2 sales kept, %3 put aside: %4. %5")
                          .arg(m_path)
                          .arg(m_sales.size())
                          .arg(contents.putAside.size())
                          .arg(journalPiecesListed(contents.putAside),
                               movedTo ? QStringLiteral("The file as it was is kept as %1.").arg(*movedTo)
                                       : QStringLiteral("The file as it was could not be moved aside."));
        if (report.maybeChargePutAside) report.text += QStringLiteral(" A sale put aside may have charged a card: staff check the terminal.");
        qWarning().noquote() << report.text;
        logSaleJournalError(report.text, report.maybeChargePutAside);
        m_loadReport = report;
        // Only once the old file is aside: the new one must not take its place otherwise.
        if (!movedTo) {
            // Later steps are now appended to the old file, which keeps the records that did not
            // read. It may end inside a line, so the next record gets a line end first; if the
            // file did end cleanly, this only makes a blank line, which read skips.
            m_startOnNewLine = true;
            return;
        }
    } else if (contents.cutAtEnd) {
        qInfo().noquote() << QStringLiteral("The sale journal %1 ended in a record the last stop cut short").arg(m_path);
    }
    compact();
}

// The order and the amount are stored only in this first record: a later set line naming "order"
// or "cents" would be put aside by the reader.
QString SaleJournal::begin(const SaleOrder& order, qint64 cents) {
    load();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Json state{{"id", id.toStdString()},
               {"begunAt", QDateTime::currentMSecsSinceEpoch()},
               {"order", JournaledSale::orderJson(order)},
               {"cents", cents}};
    // Held before it is appended: an append may write the file afresh from what is held.
    m_sales.push_back(Sale{id, state});
    append(SaleJournalFile::begunLine(id, state));
    m_running = id;
    return id;
}

void SaleJournal::askingTerminal(const QString& requestId) {
    if (m_running.isEmpty()) return;
    Json fields{{"asked", true}};
    // Left out when empty, so that an id stored earlier is not overwritten with nothing.
    if (!requestId.isEmpty()) fields["requestId"] = requestId.toStdString();
    set(m_running, std::move(fields));
}

void SaleJournal::terminalRequestId(const QString& requestId) {
    if (m_running.isEmpty() || requestId.isEmpty()) return;
    set(m_running, Json{{"requestId", requestId.toStdString()}});
}

// Bypasses set, whose line would have to repeat the whole answers array each time. Memory gets the
// answer pushed onto the array and the file gets that one answer alone; the reader pushes and
// trims in the same way, so a replay gives the same array.
void SaleJournal::answerReceived(QByteArrayView bytes, const QString& via) {
    if (m_running.isEmpty() || bytes.isEmpty()) return;
    Sale* sale = find(m_running);
    if (!sale) return;
    const QByteArray kept = bytes.first(std::min(bytes.size(), largestAnswer)).toByteArray();
    // Raw bytes need not be valid UTF-8, which JSON text must be, hence base64.
    const Json answer{{"via", via.toStdString()}, {"bytes", kept.toBase64().toStdString()}};
    Json& answers = sale->state["answers"];
    if (!answers.is_array()) answers = Json::array();
    answers.push_back(answer);
    if (answers.size() > std::size_t(SaleJournalFile::answersKept)) answers.erase(answers.begin());
    append(SaleJournalFile::answerLine(m_running, answer));
}

void SaleJournal::terminalReported(const CardOutcome& outcome) {
    if (m_running.isEmpty()) return;
    set(m_running, Json{{"reported", JournaledSale::outcomeJson(outcome)}});
}

void SaleJournal::ticketOpened(const QString& id, const Json& ticket) {
    set(id, Json{{"ticket", ticket}});
    // A terminal has one open ticket: another sale's ticket that is not this one is closed.
    std::vector<QString> notOpen;
    // Ids are gathered first because prune erases from m_sales, which would invalidate this loop's
    // iterators.
    for (const Sale& other : m_sales) {
        if (other.id == id) continue;
        try {
            const JournaledSale earlier = JournaledSale::fromJson(other.state);
            if (earlier.settled() && earlier.ticket && !JournaledSale::sameTicket(*earlier.ticket, ticket)) notOpen.push_back(other.id);
        } catch (const std::exception&) {
        }
    }
    for (const QString& other : notOpen) prune(other);
}

void SaleJournal::lineSending(const QString& id, int index) { set(id, Json{{"linesSent", index + 1}}); }

// set replaces whole fields, so orderUids is copied, changed and written back in full. A uid's
// position is its line's index: with one uid stored and index 2, a blank fills position 1 and the
// new uid lands at 2. The first ticket number stored stays.
void SaleJournal::lineAdded(const QString& id, int index, const QString& uid, const QStringList& ordersOnTicket,
                            const std::optional<QString>& ticketNumber) {
    Sale* sale = find(id);
    if (!sale) return;
    Json uids = sale->state.value("orderUids", Json::array());
    if (!uids.is_array()) uids = Json::array();
    while (int(uids.size()) <= index) uids.push_back("");
    uids[std::size_t(index)] = uid.toStdString();
    Json listed = Json::array();
    for (const QString& order : ordersOnTicket) listed.push_back(order.toStdString());
    Json fields{{"orderUids", uids}, {"ordersOnTicket", listed}};
    if (ticketNumber && !sale->state.contains("ticketNumber")) fields["ticketNumber"] = ticketNumber->toStdString();
    set(id, std::move(fields));
}

void SaleJournal::linesWritten(const QString& id) { set(id, Json{{"linesWritten", true}}); }

void SaleJournal::paySending(const QString& id) { set(id, Json{{"paySent", true}}); }

void SaleJournal::payTaken(const QString& id) { set(id, Json{{"payTaken", true}}); }

void SaleJournal::closeSending(const QString& id) { set(id, Json{{"closeSent", true}}); }

// The end is recorded before the choice to prune, so mayLeaveLines is asked of a state that
// already holds it. The sale pointer stays valid across set, which neither adds nor removes sales
// once the journal is loaded.
void SaleJournal::ended(const QString& id, End end) {
    load();
    if (m_running == id) m_running.clear();
    Sale* sale = find(id);
    if (!sale) return;
    set(id, Json{{"end", JournaledSale::endText(end).toStdString()}});
    try {
        if (JournaledSale::fromJson(sale->state).mayLeaveLines()) return;
    } catch (const std::exception&) {
    }
    prune(id);
}

void SaleJournal::leftoverClosed(const QString& id) {
    load();
    Sale* sale = find(id);
    if (!sale) return;
    set(id, Json{{"leftoverClosed", true}});
    // A sale without an end counts as "open" and stays held with the flag recorded; ended decides
    // about it later.
    if (sale->state.value("end", std::string("open")) != "open") prune(id);
}

std::optional<JournaledSale> SaleJournal::sale(const QString& id) {
    load();
    const Sale* found = find(id);
    if (!found) return std::nullopt;
    try {
        return JournaledSale::fromJson(found->state);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<JournaledSale> SaleJournal::sales() {
    load();
    std::vector<JournaledSale> all;
    for (const Sale& s : m_sales) {
        try {
            all.push_back(JournaledSale::fromJson(s.state));
        } catch (const std::exception&) {
        }
    }
    return all;
}

// Searches from the oldest sale, and the first match wins. The ticket is dereferenced only after
// mayLeaveLines has held, so the order of the tests matters.
std::optional<JournaledSale> SaleJournal::ownerOfTicket(const Json& ticket, const QString& except) {
    for (const JournaledSale& s : sales())
        if (s.id != except && s.mayLeaveLines() && JournaledSale::sameTicket(*s.ticket, ticket)) return s;
    return std::nullopt;
}

// The pointer goes into the vector, so it lasts only until a sale is added or erased.
SaleJournal::Sale* SaleJournal::find(const QString& id) {
    const auto it = std::find_if(m_sales.begin(), m_sales.end(), [&](const Sale& s) { return s.id == id; });
    return it == m_sales.end() ? nullptr : &*it;
}

// An unknown id is ignored and nothing is written. Each field name passed here must also be listed
// in journalFieldChangeable, or the next load puts the whole line aside.
void SaleJournal::set(const QString& id, Json fields) {
    load();
    Sale* sale = find(id);
    if (!sale) return;
    for (auto field = fields.begin(); field != fields.end(); ++field) sale->state[field.key()] = field.value();
    append(SaleJournalFile::setLine(id, fields));
}

void SaleJournal::prune(const QString& id) {
    const auto it = std::find_if(m_sales.begin(), m_sales.end(), [&](const Sale& s) { return s.id == id; });
    if (it == m_sales.end()) return;
    // Erased before the file is touched, so that a compact started here or by append leaves the
    // sale out.
    m_sales.erase(it);
    if (m_running == id) m_running.clear();
    // A journal with nothing left is written afresh, so it never grows from sale to sale.
    if (m_sales.empty())
        compact();
    else
        append(SaleJournalFile::goneLine(id));
}

// Past compactAbove the file is written afresh from what is held, the line's change included.
void SaleJournal::append(const QByteArray& line) {
    if (!m_file) {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        const bool fresh = !QFileInfo::exists(m_path) || QFileInfo(m_path).size() == 0;
        m_file = std::make_unique<QFile>(m_path);
        if (!m_file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            const QString why = m_file->errorString();
            m_file.reset();
            writeFailed(why);
            return;
        }
        m_bytes = m_file->size();
        if (fresh) {
            m_file->write(SaleJournalFile::versionLine());
            // A new file's folder entry needs a sync of its own; without it a power cut could lose
            // the file although its contents were synced.
            FileSync::syncFolder(QFileInfo(m_path).absolutePath());
        }
    }
    QByteArray bytes = line;
    if (std::exchange(m_startOnNewLine, false)) bytes.prepend('\n');
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = m_file->write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) break;
        written += n;
    }
    const bool synced = written == bytes.size() && FileSync::syncFile(*m_file);
    m_bytes += written;
    if (!synced) {
        // What was cut short is passed over by the next read; the next record starts a line.
        m_startOnNewLine = written > 0;
        // The reason is read before the handle is dropped. The change itself stays in m_sales, so
        // the next compact that succeeds still brings it to the file.
        writeFailed(m_file->errorString());
        m_file.reset();
        return;
    }
    m_writeFailing = false;
    if (m_bytes > compactAbove) compact();
}

// Does not call load, so the journal must be loaded first: m_sales is written as it stands, and a
// file not yet read would be replaced by an empty journal.
void SaleJournal::compact() {
    // Closed first, because the handle belongs to the old file and later appends have to open the
    // new one.
    m_file.reset();
    std::vector<std::pair<QString, Json>> states;
    states.reserve(m_sales.size());
    for (const Sale& s : m_sales) states.emplace_back(s.id, s.state);
    const QByteArray bytes = SaleJournalFile::write(states);
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (const std::optional<QString> failure = AtomicFileWrite::replace(m_path, bytes)) {
        writeFailed(*failure);
        return;
    }
    m_startOnNewLine = false;
    m_writeFailing = false;
    m_bytes = bytes.size();
}

void SaleJournal::writeFailed(const QString& why) {
    const QString text = QStringLiteral("The sale journal could not be written to %1: %2; a stop now could lose the running sale")
                             .arg(m_path, why.isEmpty() ? QStringLiteral("the file could not be written") : why);
    qWarning().noquote() << text;
    // Three failed writes in a row give three warnings but one log entry and one text for
    // takeWriteFailure. A write that succeeds clears the flag, so the next failure is told again.
    if (std::exchange(m_writeFailing, true)) return;
    m_newWriteFailure = text;
    logSaleJournalError(text, false);
}
