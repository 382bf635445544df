#pragma once

#include "util/JsonRead.h"

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

// The sale journal's file: one JSON record a line, appended as a sale goes, each naming its
// sale ("sale": its id) and holding one of
//   "begun":  the sale's state when it was begun (the first record of a sale),
//   "state":  the sale's whole state (a file written afresh holds one of these a sale),
//   "set":    fields of the state that change (each replaces the field of that name),
//   "answer": one answer of its terminal, kept with the sale's last ones,
//   "gone":   true, the sale is settled and needs keeping no longer.
// A file written afresh begins with {"version":1}.
//
// It is read line by line, in time linear in its size: a line that does not read, or that names
// a sale the file has not begun, is put aside and the others are kept. A last line without its
// line end is a write a stop cut short: nothing it held had happened yet, so it is no damage.
namespace SaleJournalFile {

constexpr int formatVersion = 1;
// The answers of one sale that are kept: the last ones decide.
constexpr int answersKept = 16;

struct PutAside {
    int line = 0;  // counted from 1
    QString why;
    bool maybeCharge = true;  // unless it reads as a record that holds none
};

struct Contents {
    // Every sale that reads and is not gone, by its id, in the order they were begun.
    std::vector<std::pair<QString, Json>> sales;
    std::vector<PutAside> putAside;
    bool cutAtEnd = false;

    bool clean() const { return putAside.empty(); }
};

Contents read(const QByteArray& bytes);

QByteArray versionLine();
QByteArray begunLine(const QString& sale, const Json& state);
QByteArray setLine(const QString& sale, const Json& fields);
QByteArray answerLine(const QString& sale, const Json& answer);
QByteArray goneLine(const QString& sale);
// The file written afresh with these sales' states.
QByteArray write(const std::vector<std::pair<QString, Json>>& sales);

}  // namespace SaleJournalFile
