#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

// The three kinds a column of the local cache holds. A boolean is stored as INTEGER 0 or 1.
enum class ColumnKind { Integer, Text, Boolean };

// Whether a column admits NULL; the not-null integer ids are also unique.
enum class ColumnConstraint { Nullable, NotNull, NotNullUnique };

// One stored value as a row object holds it; an absent value is NULL.
using DbValue = std::variant<qint64, QString, bool>;
using DbCell = std::optional<DbValue>;

// The column values of an insert, keyed by SQL column name, in column order. A row object
// gives only its present fields; a column whose entry holds no value stands for an explicit
// NULL (only hand-built values for an insert have such entries).
struct ColumnValues {
    std::vector<std::pair<QString, DbCell>> entries;

    const DbCell* find(const QString& column) const {
        for (const auto& [name, value] : entries)
            if (name == column) return &value;
        return nullptr;
    }
    bool operator==(const ColumnValues&) const = default;
};

// One result row of a query on one table: column name to stored value (a null QVariant is NULL).
using ResultRow = QVariantMap;

// The C++ type of a row field of a column: a plain value when the column is NOT NULL,
// otherwise one that may be empty.
template <ColumnKind K>
struct ColumnKindType;
template <>
struct ColumnKindType<ColumnKind::Integer> {
    using type = qint64;
};
template <>
struct ColumnKindType<ColumnKind::Text> {
    using type = QString;
};
template <>
struct ColumnKindType<ColumnKind::Boolean> {
    using type = bool;
};

template <ColumnKind K, ColumnConstraint C>
using RowField = std::conditional_t<C == ColumnConstraint::Nullable, std::optional<typename ColumnKindType<K>::type>,
                                    typename ColumnKindType<K>::type>;
