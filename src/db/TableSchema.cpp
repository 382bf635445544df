/*
 * Derives the CREATE TABLE text, the check before an insert, the reading of result rows and the
 * column, JSON, text and hash forms of a row from one ordered column list. Cells link these steps:
 * readCells turns stored values into cells in column order, and toColumns, toJson and toString
 * pair cell i with column i. Those three index the list directly, so it must hold at least one
 * cell per column.
 */
#include "db/TableSchema.h"

#include "util/AppError.h"
#include "util/Utf8Text.h"

#include <QHash>
#include <QLocale>

namespace {

QString valueText(const DbValue& value) {
    if (const auto* i = std::get_if<qint64>(&value)) return QString::number(*i);
    if (const auto* b = std::get_if<bool>(&value)) return *b ? QStringLiteral("true") : QStringLiteral("false");
    return std::get<QString>(value);
}

QString cellText(const DbCell& cell) { return cell ? valueText(*cell) : QStringLiteral("null"); }

// The text form of a stored value (the way a text column reads any value).
QString storedText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Uses the fewest digits that read back as the same number: a stored 2.0 becomes "2",
        // which an integer column accepts, while 12.5 stays "12.5", which it refuses.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

// Gives readCells a lasting object to refer to when a column has no position, so its reference
// never points to a temporary.
const QVariant& noValue() {
    static const QVariant none;
    return none;
}

bool isStoredInteger(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

}  // namespace

TableSchema::TableSchema(QString tableName, QString rowClassName, std::vector<DbColumn> columns)
    : m_tableName(std::move(tableName)), m_rowClassName(std::move(rowClassName)), m_columns(std::move(columns)) {
    // Names the schema's own copies of the columns. It reads the member because the parameter has
    // already been moved from.
    for (DbColumn& c : m_columns) c.m_tableName = m_tableName;
}

// The pointer refers into the schema's list and lives as long as the schema. An unknown name gives
// null, and DbTable::column dereferences the result, so its callers must pass a declared field
// name.
const DbColumn* TableSchema::columnByField(const QString& fieldName) const {
    for (const DbColumn& c : m_columns)
        if (c.fieldName() == fieldName) return &c;
    return nullptr;
}

const DbColumn* TableSchema::columnByName(const QString& sqlName) const {
    for (const DbColumn& c : m_columns)
        if (c.name() == sqlName) return &c;
    return nullptr;
}

QString TableSchema::createStatement() const {
    QStringList definitions;
    for (const DbColumn& c : m_columns) definitions << c.definition();
    return QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (%2);").arg(m_tableName, definitions.join(QStringLiteral(", ")));
}

std::vector<VerificationFailure> TableSchema::validate(const ColumnValues& values) const {
    std::vector<VerificationFailure> failures;
    for (const DbColumn& c : m_columns) {
        // A null pointer means the column has no entry; a pointer to an empty cell means an
        // explicit NULL. The two cases get different messages. Entries whose names match no column
        // are not looked at.
        const DbCell* value = values.find(c.name());
        if (value) {
            if (!c.isNullable() && !value->has_value())
                failures.push_back({c.fieldName(), QStringLiteral("This column is not nullable and doesn't have a default "
                                                                  "value. Null fields thus can't be inserted.")});
        } else if (c.isRequired()) {
            failures.push_back({c.fieldName(), QStringLiteral("This value was required, but isn't present")});
        }
    }
    return failures;
}

QString TableSchema::invalidDataMessage(const QString& rowText, const std::vector<VerificationFailure>& failures) {
    QString text = QStringLiteral("Sorry, ") + rowText + QStringLiteral(" cannot be used for that because: \n");
    for (const VerificationFailure& f : failures) text += QStringLiteral("• ") + f.field + QStringLiteral(": ") + f.message + u'\n';
    return text;
}

QString TableSchema::textOf(const ColumnValues& values) const {
    std::vector<DbCell> cells;
    cells.reserve(m_columns.size());
    for (const DbColumn& c : m_columns) {
        const DbCell* value = values.find(c.name());
        // A missing column and an explicit NULL both end up as "null" in the text.
        cells.push_back(value ? *value : DbCell{});
    }
    return toString(cells);
}

// Copies the row's values into column order, so the positions are simply 0, 1, 2 and so on, then
// leaves the conversion to the positional overload. With the prefix "p", column `id` is looked up
// as "p.id"; a missing key yields an invalid QVariant, which counts as NULL.
std::vector<DbCell> TableSchema::readCells(const ResultRow& row, const QString& tablePrefix) const {
    const QString prefix = tablePrefix.isEmpty() ? QString() : tablePrefix + u'.';
    QVariantList values;
    std::vector<int> columnAt;
    values.reserve(qsizetype(m_columns.size()));
    columnAt.reserve(m_columns.size());
    for (const DbColumn& c : m_columns) {
        columnAt.push_back(int(values.size()));
        values.append(row.value(prefix + c.name()));
    }
    return readCells(values, columnAt);
}

std::vector<int> TableSchema::positionsIn(const QStringList& resultColumns) const {
    std::vector<int> columnAt;
    columnAt.reserve(m_columns.size());
    // indexOf gives -1 for an absent column and the first position for a repeated name. The result
    // depends only on the column names, so it can serve all rows of one result.
    for (const DbColumn& c : m_columns) columnAt.push_back(int(resultColumns.indexOf(c.name())));
    return columnAt;
}

std::vector<DbCell> TableSchema::readCells(const QVariantList& values, const std::vector<int>& columnAt) const {
    std::vector<DbCell> cells;
    cells.reserve(m_columns.size());
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const DbColumn& c = m_columns[i];
        // A position list that is too short, or a position outside the values, is treated like -1
        // and reads as NULL.
        const int at = i < columnAt.size() ? columnAt[i] : -1;
        const QVariant& value = at >= 0 && at < values.size() ? values.at(at) : noValue();
        DbCell cell;
        if (!value.isNull()) {
            switch (c.kind()) {
            case ColumnKind::Integer:
                if (isStoredInteger(value)) {
                    cell = DbValue(value.toLongLong());
                } else {
                    bool ok = false;
                    const QString text = storedText(value);
                    const qint64 parsed = text.toLongLong(&ok);
                    // An empty text is not NULL, so in an integer column it fails here just as
                    // "12.5" does.
                    if (!ok)
                        throw AppError(QStringLiteral("Format error: \"%1\" in column \"%2\" of %3 is not a whole number")
                                           .arg(text, c.name(), m_tableName));
                    cell = DbValue(parsed);
                }
                break;
            case ColumnKind::Text:
                cell = DbValue(storedText(value));
                break;
            case ColumnKind::Boolean:
                // Anything but 0 reads as true.
                cell = DbValue(isStoredInteger(value) ? value.toLongLong() != 0 : storedText(value) != QStringLiteral("0"));
                break;
            }
        }
        // The first failing column ends the reading of the whole row, unlike validate, which
        // collects its failures.
        if (!cell && c.isRequired())
            throw AppError(QStringLiteral("Null value: the required column \"%1\" of %2 holds no value").arg(c.name(), m_tableName));
        cells.push_back(std::move(cell));
    }
    return cells;
}

// Keys are SQL names here, whereas toJson and toString use the row field names.
ColumnValues TableSchema::toColumns(const std::vector<DbCell>& cells) const {
    ColumnValues values;
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (cells[i]) values.entries.emplace_back(m_columns[i].name(), cells[i]);
    return values;
}

Json TableSchema::toJson(const std::vector<DbCell>& cells) const {
    Json object = Json::object();
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const std::string key = Utf8Text::string(m_columns[i].fieldName());
        const DbCell& cell = cells[i];
        if (!cell) {
            // Empty fields keep their key with a null, so the object has the same keys for each
            // row of the table.
            object[key] = nullptr;
        } else if (const auto* n = std::get_if<qint64>(&*cell)) {
            object[key] = *n;
        } else if (const auto* b = std::get_if<bool>(&*cell)) {
            object[key] = *b;
        } else {
            object[key] = Utf8Text::string(std::get<QString>(*cell));
        }
    }
    return object;
}

QString TableSchema::toString(const std::vector<DbCell>& cells) const {
    QStringList parts;
    // Texts are not quoted, so a stored text "null" looks the same as an empty field.
    for (std::size_t i = 0; i < m_columns.size(); ++i) parts << m_columns[i].fieldName() + QStringLiteral(": ") + cellText(cells[i]);
    return m_rowClassName + u'(' + parts.join(QStringLiteral(", ")) + u')';
}

std::size_t TableSchema::hash(const std::vector<DbCell>& cells) {
    std::size_t seed = 0;
    for (const DbCell& cell : cells) {
        std::size_t h = 0x51ed27;  // stands for an empty field
        if (cell) {
            if (const auto* n = std::get_if<qint64>(&*cell)) h = qHash(*n);
            else if (const auto* b = std::get_if<bool>(&*cell)) h = qHash(*b) + 1;
            else h = qHash(std::get<QString>(*cell));
        }
        // Mixing in the shifted running seed makes the position count: the same values in two
        // swapped fields normally give another hash. Equal rows hash equally, but equal hashes do
        // not prove equal rows.
        seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    }
    return seed;
}
