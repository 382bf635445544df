#pragma once

#include "app/LogOutboxFile.h"

#include <QString>
#include <QtGlobal>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// Log events that still have to reach the log collector (or the cloud's Logs table), kept in
// a file so that they outlive a lost network and a restart. An event added is on the disk when
// add() returns: it is appended where the list ends, and the file's data synchronised, so the
// cost of an event does not grow with what waits. An event that needs nothing more is marked so
// in place, and the file is rewritten whole (atomically: the old content or the new, never a
// mix) only once what it holds of such events outweighs what still waits, after a load, and
// after a write that failed. A crash in the middle of an append can cut that one event short
// (the next load puts it aside and says so); one in the middle of a mark leaves the event to be
// sent once more. It is bounded: when full, the oldest events go first, those recording a card
// charge last.
//
// A file that does not read whole keeps every event that reads; the file as it was is moved
// aside beside it (never replaced, never deleted) and the load says what was kept and what was
// put aside, for the log.
class LogOutbox {
public:
    using Entry = LogOutboxEntry;

    LogOutbox(QString path, int maxEvents, qint64 maxBytes);

    const QString& path() const { return m_path; }
    // Reads the file, once; every other operation does so first.
    void load();
    bool isEmpty();
    int size();
    // Appends the entry (its seq is set) and writes it to the disk; returns the seq.
    qint64 add(Entry entry);
    // The first entry after the given seq, in order; none at the end.
    std::optional<Entry> next(qint64 afterSeq);
    // Stores what is still due for the entry of that seq; an entry with nothing due goes.
    void update(const Entry& entry);
    // Entries dropped for room since the start, for the log.
    int dropped() const { return m_dropped; }

    // What a load that did not read the file whole did with it.
    struct LoadReport {
        QString file;
        std::optional<QString> movedTo;  // the file as it was; none when it could not be moved
        int kept = 0;
        std::vector<LogOutboxFile::PutAside> putAside;
        int droppedForRoom = 0;  // read, but over the bound; they are in the file moved aside
        QStringList damage;
        bool maybeChargePutAside() const;
        QString text() const;
    };
    // The report of the load, once; none when the file read clean (or there was none).
    std::optional<LoadReport> takeLoadReport() { return std::exchange(m_loadReport, std::nullopt); }
    // Why the file could not be written, once for each run of failed writes.
    std::optional<QString> takeWriteFailure() { return std::exchange(m_newWriteFailure, std::nullopt); }

    // Larger files are no outbox of ours: only their first this many bytes are read.
    static constexpr qint64 largestFile = 64LL * 1024 * 1024;
    // Events done are left in the file (marked) until they are this many bytes and more than
    // what waits.
    static constexpr qint64 rewriteFloorBytes = 64 * 1024;

    // The bytes of the file (tests and the benchmark).
    qint64 fileSize() const { return m_fileKnown ? m_fileSize : -1; }

private:
    // Rewrites the file whole with what waits.
    void save();
    // Writes the pending marks and, when given, the entry at the end of the list (synchronised
    // to the disk), or the whole file when it is not known as written here or holds too much
    // that is done.
    void write(const Entry* appended);
    void noteWriteFailure(const QString& failure);
    // Drops what is over the bound, in one pass: the oldest entries without a charge first.
    int makeRoom();
    // The entry needs nothing more: its place in the file is marked so at the next write.
    void forget(const Entry& entry);
    static qint64 costOf(const Entry& entry);
    std::vector<Entry>::iterator find(qint64 seq);

    // Where an entry's event stands in the file, as written here.
    struct Span {
        qint64 offset = 0;
        qint64 length = 0;
    };
    // Writes the entry as it stands now over its place in the file, at the next write.
    void mark(const Span& span, const Entry& entry);

    bool m_fileKnown = false;  // the file is as last written here: m_fileSize bytes, ending with the list's end
    qint64 m_fileSize = 0;
    qint64 m_fileEvents = 0;  // events in the file's list, those done included
    qint64 m_doneBytes = 0;   // bytes of the file's events that need nothing more
    std::map<qint64, Span> m_spans;  // by seq, the entries that wait
    std::vector<std::pair<Span, QByteArray>> m_marks;  // written over an entry's place at the next write

    QString m_path;
    int m_maxEvents;
    qint64 m_maxBytes;
    bool m_loaded = false;
    std::vector<Entry> m_entries;  // by seq, ascending
    qint64 m_bytes = 0;            // the entries' cost, kept as they change
    qint64 m_lastSeq = 0;
    int m_dropped = 0;
    std::optional<LoadReport> m_loadReport;
    bool m_writeFailing = false;
    std::optional<QString> m_newWriteFailure;
};
