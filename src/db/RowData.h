#pragma once

#include "db/TableSchema.h"

#include <cstddef>
#include <type_traits>

namespace RowCells {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
DbCell toCell(const T& field) {
    if constexpr (IsOptional<T>::value) {
        if (!field) return std::nullopt;
        return DbValue(*field);
    } else {
        return DbValue(field);
    }
}

// A required field's cell is always present: the reading of a result row refuses an empty one first.
template <typename T>
T fromCell(const DbCell& cell) {
    if constexpr (IsOptional<T>::value) {
        if (!cell) return std::nullopt;
        return std::get<typename T::value_type>(*cell);
    } else {
        return std::get<T>(*cell);
    }
}

}  // namespace RowCells

// What every row class offers, derived from its table's schema and its fields in column
// order (`cells()`): the present-only column values of an insert, the JSON form the record
// readers take (every field, empty ones null, JSON text columns left as text), the text
// form, and a hash over every field.
template <typename Row>
struct RowData {
    ColumnValues toColumns() const { return Row::schema().toColumns(self().cells()); }
    Json toJson() const { return Row::schema().toJson(self().cells()); }
    QString toString() const { return Row::schema().toString(self().cells()); }
    std::size_t hashCode() const { return TableSchema::hash(self().cells()); }

    bool operator==(const RowData&) const = default;

private:
    const Row& self() const { return static_cast<const Row&>(*this); }
};

// Expands a table's column list `LIST(X)`, whose entries are X(field, Kind, Constraint),
// into the members of its row class.
#define KIOSK_DB_ROW_FIELD(field, kind, constraint) RowField<ColumnKind::kind, ColumnConstraint::constraint> field{};
#define KIOSK_DB_ROW_CELL(field, kind, constraint) RowCells::toCell(field),
#define KIOSK_DB_ROW_FROM_CELL(field, kind, constraint) \
    row.field = RowCells::fromCell<decltype(row.field)>(cells.at(index++));
#define KIOSK_DB_ROW_COLUMN(field, kind, constraint) DbColumn(#field, ColumnKind::kind, ColumnConstraint::constraint),

#define KIOSK_DB_ROW_CLASS(Row, LIST)                                  \
    struct Row : RowData<Row> {                                        \
        LIST(KIOSK_DB_ROW_FIELD)                                       \
        static const TableSchema& schema();                            \
        std::vector<DbCell> cells() const { return {LIST(KIOSK_DB_ROW_CELL)}; } \
        static Row fromCells(const std::vector<DbCell>& cells) {       \
            Row row;                                                   \
            std::size_t index = 0;                                     \
            LIST(KIOSK_DB_ROW_FROM_CELL)                               \
            return row;                                                \
        }                                                              \
        bool operator==(const Row&) const = default;                   \
        friend std::size_t qHash(const Row& row, std::size_t seed = 0) { return row.hashCode() ^ seed; } \
    };

// In the table's .cpp: the schema, built once.
#define KIOSK_DB_ROW_SCHEMA(Row, sqlName, LIST)                                                                \
    const TableSchema& Row::schema() {                                                                        \
        static const TableSchema built(QStringLiteral(sqlName), QStringLiteral(#Row), {LIST(KIOSK_DB_ROW_COLUMN)}); \
        return built;                                                                                         \
    }
