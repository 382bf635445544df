#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <vector>

// One log event waiting in the outbox, as its file keeps it.
struct LogOutboxEntry {
    qint64 seq = 0;                      // order of arrival
    QString event;                       // the whole event's JSON text, for the collector
    bool post = true;                    // the collector has not taken it yet
    std::optional<QString> cloudLog;     // the Logs row's text while its insert is due
    std::optional<qint64> masterUserId;  // for that row
    bool charge = false;
};

// The outbox file: {"version":1,"events":[{"seq":..,"event":..,"post":..,"cloudLog":..,
// "masterUserId":..,"charge":..}, ...]}, written compact with "seq" first in every event.
//
// It is read event by event: an event that reads is kept even when others beside it do not,
// so one damaged byte, a field of the wrong kind or a file cut short costs only the events it
// touches. Where the file as a whole does not parse, the events are found by where each one
// begins and read one at a time. Reading takes time linear in the file's size.
namespace LogOutboxFile {

constexpr int formatVersion = 1;

// What could not be taken from the file.
struct PutAside {
    QString what;              // "event 3", "the file"
    QString why;               // "it is cut short", "\"seq\" is not a whole number from 1 up"
    bool maybeCharge = true;   // unless it was read far enough to show it records no charge
};

struct Contents {
    // Every event that reads and still has something due, in the file's order, numbered 1, 2, ...
    std::vector<LogOutboxEntry> entries;
    std::vector<PutAside> putAside;
    // Damage that cost no event (a damaged head, bytes between events, a file cut after an event).
    QStringList damage;

    bool clean() const { return putAside.empty() && damage.isEmpty(); }
    bool maybeChargePutAside() const;
};

Contents read(const QByteArray& bytes);
QByteArray write(const std::vector<LogOutboxEntry>& entries);

// The pieces of a file that is written event by event: the head with the opening of the list,
// one event, the end of the list and of the file. head() + events joined by "," + tail() is
// what write() gives. With `markable`, the event gets the blanks it needs (before its closing
// brace) to be written again over itself once nothing more (or less) is due for it: an event
// is never longer then than when it was first written.
QByteArray head();
QByteArray event(const LogOutboxEntry& entry, bool markable = false);
QByteArray tail();

}  // namespace LogOutboxFile
