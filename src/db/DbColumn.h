#pragma once

#include "db/DbValue.h"

#include <QString>

// One column of a cache table, declared once in its table's column list: its row field
// name, kind and constraint. The SQL name is the field name in snake case
// (`masterUserId` is "master_user_id").
class DbColumn {
public:
    DbColumn(const char* fieldName, ColumnKind kind, ColumnConstraint constraint);

    const QString& name() const { return m_name; }  // SQL name
    const QString& fieldName() const { return m_fieldName; }
    const QString& tableName() const { return m_tableName; }  // the table's aliased name
    ColumnKind kind() const { return m_kind; }
    ColumnConstraint constraint() const { return m_constraint; }
    bool isNullable() const { return m_constraint == ColumnConstraint::Nullable; }
    bool isUnique() const { return m_constraint == ColumnConstraint::NotNullUnique; }
    bool isRequired() const { return !isNullable(); }

    // The SQL type: booleans are stored as INTEGER.
    QString sqlType() const;
    // `CHECK ("x" IN (0, 1))` for a boolean column, else empty.
    QString checkText() const;
    // The column's definition inside CREATE TABLE: name, type, NULL / NOT NULL, then
    // UNIQUE or the boolean check.
    QString definition() const;

    static QString snakeCase(const QString& fieldName);

private:
    friend class TableSchema;
    QString m_name;
    QString m_fieldName;
    QString m_tableName;
    ColumnKind m_kind;
    ColumnConstraint m_constraint;
};
