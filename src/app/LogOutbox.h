#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

// Log events that still have to reach the log collector (or the cloud's Logs table), kept in
// a file so that they outlive a lost network and a restart. The file is rewritten whole and
// atomically at every change, so a crash leaves the old content or the new, never a mix. It
// is bounded: when full, the oldest events go first, those recording a card charge last.
class LogOutbox {
public:
    struct Entry {
        qint64 seq = 0;                      // order of arrival, set by add()
        QString event;                       // the whole event's JSON text, for the collector
        bool post = true;                    // the collector has not taken it yet
        std::optional<QString> cloudLog;     // the Logs row's text while its insert is due
        std::optional<qint64> masterUserId;  // for that row
        bool charge = false;
    };

    LogOutbox(QString path, int maxEvents, qint64 maxBytes);

    const QString& path() const { return m_path; }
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

private:
    void load();
    void save();
    void makeRoom();
    qint64 bytes() const;

    QString m_path;
    int m_maxEvents;
    qint64 m_maxBytes;
    bool m_loaded = false;
    std::vector<Entry> m_entries;
    qint64 m_lastSeq = 0;
    int m_dropped = 0;
};
