#pragma once

#include "app/LogOutboxFile.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>
#include <vector>

// Log events that still have to reach the log collector (or the cloud's Logs table), kept in
// a file so that they outlive a lost network and a restart. The file is rewritten whole and
// atomically at every change, so a crash leaves the old content or the new, never a mix. It
// is bounded: when full, the oldest events go first, those recording a card charge last.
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
    // Appends the entry (its seq is set) and writes the file; returns the seq.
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

private:
    void save();
    // Drops what is over the bound, in one pass: the oldest entries without a charge first.
    int makeRoom();
    static qint64 costOf(const Entry& entry);
    std::vector<Entry>::iterator find(qint64 seq);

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
