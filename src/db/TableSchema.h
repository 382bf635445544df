#pragma once

#include "db/DbColumn.h"
#include "db/DbValue.h"
#include "util/JsonRead.h"

#include <QString>
#include <QStringList>
#include <vector>

// One failure of a row checked before its insert: the row field name of the column and why.
struct VerificationFailure {
    QString field;
    QString message;
    bool operator==(const VerificationFailure&) const = default;
};

// Everything a cache table declares about itself: its SQL name, its row class's name and
// its columns in order. The CREATE text, the checks before an insert, the reading of a
// result row and every form of a row object are derived from it, so that a column is
// declared in one place only.
class TableSchema {
public:
    TableSchema(QString tableName, QString rowClassName, std::vector<DbColumn> columns);

    const QString& tableName() const { return m_tableName; }
    const QString& rowClassName() const { return m_rowClassName; }
    const std::vector<DbColumn>& columns() const { return m_columns; }
    const DbColumn* columnByField(const QString& fieldName) const;
    const DbColumn* columnByName(const QString& sqlName) const;

    // CREATE TABLE IF NOT EXISTS "t" ("c" TYPE NULL, ...);
    QString createStatement() const;

    // The checks before an insert, in column order: a NOT NULL column must be present and
    // must not be NULL. Nothing else is checked here (the boolean CHECK is SQLite's).
    std::vector<VerificationFailure> validate(const ColumnValues& values) const;
    // "Sorry, <row> cannot be used for that because: \n• field: message\n..."
    static QString invalidDataMessage(const QString& rowText, const std::vector<VerificationFailure>& failures);
    // The text form of hand-built column values, shaped like the row class's text form.
    QString textOf(const ColumnValues& values) const;

    // Reads one result row into cells in column order (keys are "<prefix>.<column>" when a
    // prefix is given). NULL or a missing key gives an empty cell; a required column read as
    // empty throws the null-value error, an integer column holding no whole number the
    // format error.
    std::vector<DbCell> readCells(const ResultRow& row, const QString& tablePrefix = {}) const;
    // The same for a row of stored values by result position: column i of the table is at
    // position columnAt[i] (-1: not in the result, read as NULL).
    std::vector<DbCell> readCells(const QVariantList& values, const std::vector<int>& columnAt) const;
    // Where each column of the table stands among a result's column names.
    std::vector<int> positionsIn(const QStringList& resultColumns) const;

    // The forms of a row object, from its cells in column order.
    ColumnValues toColumns(const std::vector<DbCell>& cells) const;
    Json toJson(const std::vector<DbCell>& cells) const;
    QString toString(const std::vector<DbCell>& cells) const;
    static std::size_t hash(const std::vector<DbCell>& cells);

private:
    QString m_tableName;
    QString m_rowClassName;
    std::vector<DbColumn> m_columns;
};
