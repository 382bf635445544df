#pragma once

#include "db/RowData.h"

#include <QHash>
#include <functional>
#include <typeinfo>
#include <optional>
#include <vector>

class Database;

// A table object: one table of a `Database`, described by its schema. Built at the first
// use of its member of the database and kept for the database's life.
class DbTable {
public:
    DbTable(Database* database, const TableSchema& schema, std::optional<QString> alias = std::nullopt)
        : m_database(database), m_schema(&schema), m_alias(std::move(alias)) {}
    virtual ~DbTable() = default;
    DbTable(const DbTable&) = delete;
    DbTable& operator=(const DbTable&) = delete;

    Database* database() const { return m_database; }
    const TableSchema& schema() const { return *m_schema; }
    const QString& actualTableName() const { return m_schema->tableName(); }
    // No table of this system has an alias.
    QString aliasedName() const { return m_alias.value_or(actualTableName()); }

    // The column objects in column order (a new list on each call).
    std::vector<const DbColumn*> columns() const {
        std::vector<const DbColumn*> list;
        for (const DbColumn& c : m_schema->columns()) list.push_back(&c);
        return list;
    }
    // No table declares a primary key: rows are told apart by SQLite's row id (and `id` where unique).
    std::vector<const DbColumn*> primaryKey() const { return {}; }
    const DbColumn& column(const char* fieldName) const { return *m_schema->columnByField(QLatin1String(fieldName)); }

    std::vector<VerificationFailure> validateIntegrity(const ColumnValues& values) const { return m_schema->validate(values); }

    bool operator==(const DbTable& other) const {
        return typeid(*this) == typeid(other) && aliasedName() == other.aliasedName();
    }
    std::size_t hashCode() const { return qHash(aliasedName()) ^ (qHash(actualTableName()) << 1); }

private:
    Database* m_database;
    const TableSchema* m_schema;
    std::optional<QString> m_alias;
};

// A table object that knows its row class: the check before inserting a row object, and
// `map` from a result row to a row object.
template <typename Row>
class TypedTable : public DbTable {
public:
    using RowType = Row;
    explicit TypedTable(Database* database) : DbTable(database, Row::schema()) {}

    using DbTable::validateIntegrity;
    std::vector<VerificationFailure> validateIntegrity(const Row& row) const { return DbTable::validateIntegrity(row.toColumns()); }

    Row map(const ResultRow& data, const QString& tablePrefix = {}) const {
        return Row::fromCells(schema().readCells(data, tablePrefix));
    }
    // `map` as a function value bound to this table, for the select.
    std::function<Row(const ResultRow&)> mapper() const {
        return [this](const ResultRow& data) { return map(data); };
    }
};

// One accessor per column object, named after the row field.
#define KIOSK_DB_TABLE_COLUMN(field, kind, constraint) \
    const DbColumn& field() const { return column(#field); }

#define KIOSK_DB_TABLE_CLASS(Table, Row, LIST)    \
    class Table : public TypedTable<Row> {        \
    public:                                       \
        using TypedTable::TypedTable;             \
        LIST(KIOSK_DB_TABLE_COLUMN)               \
    };
