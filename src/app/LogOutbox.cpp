/*
 * Keeps a list of entries in memory, ascending by seq, and brings a file into line with it after
 * each change. Adding or updating an entry changes the list first, then write() either patches the
 * file in place or hands over to save(). Patching relies on the recorded span of each waiting
 * event and on the file being exactly as last written; when that is in doubt, the whole list is
 * written again. Each public operation on the entries loads the file first.
 */
#include "app/LogOutbox.h"

#include "util/AsideFile.h"
#include "util/AtomicFileWrite.h"
#include "util/FileInPlace.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <utility>

namespace {
// How many of the pieces put aside, and of the damages, a report names one by one.
constexpr int namedInReport = 10;

// With 12 items the first ten are named, followed by "2 more".
QString listed(const QStringList& items) {
    QStringList shown = items.mid(0, namedInReport);
    if (items.size() > namedInReport) shown << QStringLiteral("%1 more").arg(items.size() - namedInReport);
    return shown.join(QStringLiteral("; "));
}
}  // namespace

// Zero or negative bounds are raised, so there is always room for one event.
LogOutbox::LogOutbox(QString path, int maxEvents, qint64 maxBytes)
    : m_path(std::move(path)), m_maxEvents(std::max(1, maxEvents)), m_maxBytes(std::max<qint64>(1024, maxBytes)) {}

bool LogOutbox::LoadReport::maybeChargePutAside() const {
    return std::any_of(putAside.begin(), putAside.end(), [](const LogOutboxFile::PutAside& p) { return p.maybeCharge; });
}

QString LogOutbox::LoadReport::text() const {
    QString text = QStringLiteral("The log outbox %1 was not kept whole: %2 events kept").arg(file).arg(kept);
    if (!putAside.empty()) {
        QStringList pieces;
        for (const LogOutboxFile::PutAside& p : putAside)
            pieces << QStringLiteral("%1 (%2%3)").arg(p.what, p.why, p.maybeCharge ? QStringLiteral(", it may record a card charge") : QString());
        text += QStringLiteral(", %1 put aside: %2").arg(putAside.size()).arg(listed(pieces));
    }
    if (droppedForRoom > 0) text += QStringLiteral(", %1 over its bound dropped").arg(droppedForRoom);
    if (!damage.isEmpty()) text += QStringLiteral("; besides, %1").arg(listed(damage));
    text += movedTo ? QStringLiteral(". The file as it was is kept as %1.").arg(*movedTo)
                    : QStringLiteral(". The file as it was could not be moved aside.");
    return text;
}

// An event of 300 bytes with a cloud log of 100 costs 464. Additions to and subtractions from
// m_bytes must both use this figure, or the total drifts.
qint64 LogOutbox::costOf(const Entry& e) { return e.event.size() + (e.cloudLog ? e.cloudLog->size() : 0) + 64; }

bool LogOutbox::isEmpty() {
    load();
    return m_entries.empty();
}

int LogOutbox::size() {
    load();
    return int(m_entries.size());
}

void LogOutbox::load() {
    if (m_loaded) return;
    // Set before the file is touched: one that is missing or cannot be opened is not tried again,
    // and the outbox goes on from an empty list.
    m_loaded = true;
    QFile file(m_path);
    if (!file.exists()) return;
    LoadReport report;
    report.file = m_path;
    LogOutboxFile::Contents contents;
    if (!file.open(QIODevice::ReadOnly)) {
        // Nothing could be read, so a card charge among the contents cannot be ruled out.
        contents.putAside.push_back({QStringLiteral("the file"), QStringLiteral("it cannot be opened: %1").arg(file.errorString()), true});
    } else {
        const QByteArray bytes = file.read(largestFile);
        const bool larger = !file.atEnd();
        file.close();
        contents = LogOutboxFile::read(bytes);
        if (larger) contents.damage << QStringLiteral("it is larger than %1 bytes, and only those were read").arg(largestFile);
    }
    m_entries = std::move(contents.entries);
    // Taken before makeRoom() can drop entries, so new numbers stay above those read.
    m_lastSeq = m_entries.empty() ? 0 : m_entries.back().seq;
    m_bytes = 0;
    for (const Entry& e : m_entries) m_bytes += costOf(e);
    report.droppedForRoom = makeRoom();
    // The file is still not marked as known, so the first write after a clean load goes through
    // save().
    if (contents.clean() && report.droppedForRoom == 0) return;

    // Nothing read is lost: the file as it was stays beside the new one.
    report.kept = int(m_entries.size());
    report.putAside = std::move(contents.putAside);
    report.damage = std::move(contents.damage);
    report.movedTo = AsideFile::moveAside(m_path, QStringLiteral("put-aside"));
    qWarning().noquote() << report.text();
    m_loadReport = std::move(report);
    // Only once the old file is aside: the new one must not take its place otherwise.
    if (m_loadReport->movedTo && !m_entries.empty()) save();
}

void LogOutbox::save() {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QByteArray bytes = LogOutboxFile::head();
    std::map<qint64, Span> spans;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (i > 0) bytes += ',';
        const QByteArray event = LogOutboxFile::event(m_entries[i], true);
        spans[m_entries[i].seq] = Span{bytes.size(), event.size()};
        bytes += event;
    }
    bytes += LogOutboxFile::tail();
    // Pending marks point into the old layout, and the bytes built above already hold each entry's
    // present state.
    m_marks.clear();
    if (const std::optional<QString> failure = AtomicFileWrite::replace(m_path, bytes)) {
        // Without spans, later changes make no marks, and the next write comes back here for the
        // whole list.
        m_fileKnown = false;
        m_spans.clear();
        noteWriteFailure(*failure);
        return;
    }
    m_fileKnown = true;
    m_fileSize = bytes.size();
    m_fileEvents = qint64(m_entries.size());
    m_doneBytes = 0;
    m_spans = std::move(spans);
    m_writeFailing = false;
}

void LogOutbox::noteWriteFailure(const QString& failure) {
    const QString text = QStringLiteral("The log outbox could not be written to %1: %2").arg(m_path, failure);
    qWarning().noquote() << text;
    // Only the first failure of a run is stored for the caller; a successful save() ends the run.
    if (!std::exchange(m_writeFailing, true)) m_newWriteFailure = text;
}

void LogOutbox::write(const Entry* appended) {
    // Rewritten whole once the events done outweigh those that wait, so that the file stays
    // within a small multiple of what waits.
    const bool mostlyDone = m_doneBytes > std::max<qint64>(m_fileSize - m_doneBytes, rewriteFloorBytes);
    // With 200000 bytes of which 110000 are done, 90000 remain and the file is rewritten; with
    // 60000 done of 80000 the floor of 65536 is not passed. An appended entry is not lost by
    // returning here, as add() has already put it in the list that save() writes.
    if (!m_fileKnown || m_writeFailing || mostlyDone) {
        save();
        return;
    }
    std::vector<FileInPlace::Piece> pieces;
    pieces.reserve(m_marks.size() + 1);
    for (const auto& [span, bytes] : m_marks) pieces.push_back({span.offset, bytes});
    Span placed;
    qint64 size = m_fileSize;
    if (appended) {
        // In the place of the list's end, which follows it again.
        const qint64 at = m_fileSize - LogOutboxFile::tail().size();
        // Decided by the events in the file, not by those waiting: a done event still stands in
        // the list and needs a comma after it.
        QByteArray bytes = m_fileEvents > 0 ? QByteArrayLiteral(",") : QByteArray();
        const QByteArray event = LogOutboxFile::event(*appended, true);
        placed = Span{at + bytes.size(), event.size()};
        bytes += event + LogOutboxFile::tail();
        size = at + bytes.size();
        pieces.push_back({at, std::move(bytes)});
    }
    m_marks.clear();
    if (pieces.empty()) return;
    // A mark needs no wait for the disk: lost in a crash, its event is only sent once more.
    if (const std::optional<QString> failure = FileInPlace::write(m_path, pieces, appended != nullptr)) {
        // How much of the pieces reached the file is unknown, so its offsets can no longer be
        // relied on.
        m_fileKnown = false;
        m_spans.clear();
        noteWriteFailure(*failure);
        return;
    }
    // Marks fill exactly the place they cover, so size and event count change only with an append.
    if (!appended) return;
    m_spans[appended->seq] = placed;
    m_fileSize = size;
    ++m_fileEvents;
}

// The caller takes the entry off the list itself. An entry without a span needs no mark, since the
// file is then due to be rewritten from the list.
void LogOutbox::forget(const Entry& entry) {
    const auto placed = m_spans.find(entry.seq);
    if (placed == m_spans.end()) return;
    Entry done = entry;
    done.post = false;
    done.cloudLog.reset();
    mark(placed->second, done);
    m_doneBytes += placed->second.length;
    m_spans.erase(placed);
}

void LogOutbox::mark(const Span& span, const Entry& entry) {
    QByteArray bytes = LogOutboxFile::event(entry);
    // Never longer than the event first written there; should it be, the file is written whole.
    if (bytes.size() > span.length) {
        m_fileKnown = false;
        return;
    }
    // The padding goes before the last byte, so the event still ends where it did: 170 bytes in a
    // span of 200 get 30 spaces, and the closing byte lands on the span's last.
    bytes.insert(bytes.size() - 1, QByteArray(span.length - bytes.size(), ' '));
    m_marks.emplace_back(span, std::move(bytes));
}

int LogOutbox::makeRoom() {
    qsizetype count = qsizetype(m_entries.size());
    // A single entry stays however large it is; the byte bound counts only while more than one is
    // left.
    const auto over = [&] { return count > m_maxEvents || (count > 1 && m_bytes > m_maxBytes); };
    if (!over()) return 0;
    // The oldest entries without a charge go first; only when none is left, the oldest charges.
    std::vector<bool> gone(m_entries.size(), false);
    for (const bool charges : {false, true}) {
        // The bound is tested again before each entry, so no more go than needed. With room for
        // three and a charge followed by three others, only the second entry goes.
        for (std::size_t i = 0; i < m_entries.size() && over(); ++i) {
            if (gone[i] || m_entries[i].charge != charges) continue;
            gone[i] = true;
            --count;
            m_bytes -= costOf(m_entries[i]);
        }
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (gone[i]) {
            forget(m_entries[i]);
            continue;
        }
        // An entry only moves down to a slot already dealt with, which keeps the ascending order
        // that find() searches by.
        if (kept != i) m_entries[kept] = std::move(m_entries[i]);
        ++kept;
    }
    const int droppedNow = int(m_entries.size() - kept);
    m_entries.resize(kept);
    m_dropped += droppedNow;
    return droppedNow;
}

qint64 LogOutbox::add(Entry entry) {
    load();
    entry.seq = ++m_lastSeq;
    const qint64 seq = entry.seq;
    m_bytes += costOf(entry);
    m_entries.push_back(std::move(entry));
    // This can drop the new entry itself, for instance when it records no charge and all the older
    // ones do. Its seq is still returned, and a later update() for it does nothing.
    makeRoom();
    // Unless it was dropped for room at once, it goes to the end of the list.
    write(!m_entries.empty() && m_entries.back().seq == seq ? &m_entries.back() : nullptr);
    return seq;
}

// Gives the first entry at or above seq, so a caller wanting an exact match must compare.
std::vector<LogOutbox::Entry>::iterator LogOutbox::find(qint64 seq) {
    return std::lower_bound(m_entries.begin(), m_entries.end(), seq, [](const Entry& e, qint64 s) { return e.seq < s; });
}

std::optional<LogOutbox::Entry> LogOutbox::next(qint64 afterSeq) {
    load();
    // Gaps are passed over: with 4, 7 and 9 waiting, a call with 4 searches from 5 and gives 7.
    // The largest value is handled apart because adding one would overflow.
    const auto it = afterSeq == std::numeric_limits<qint64>::max() ? m_entries.end() : find(afterSeq + 1);
    if (it == m_entries.end()) return std::nullopt;
    return *it;
}

void LogOutbox::update(const Entry& entry) {
    load();
    const auto it = find(entry.seq);
    // The entry may have been dropped for room since the caller got its copy.
    if (it == m_entries.end() || it->seq != entry.seq) return;
    m_bytes -= costOf(*it);
    if (!entry.post && !entry.cloudLog) {
        // Before the erase, because it reads the entry to build the mark.
        forget(*it);
        m_entries.erase(it);
    } else {
        *it = entry;
        m_bytes += costOf(entry);
        if (const auto placed = m_spans.find(entry.seq); placed != m_spans.end()) mark(placed->second, entry);
    }
    // Puts the mark made above into the file, or rewrites it whole if no mark could be made.
    write(nullptr);
}
