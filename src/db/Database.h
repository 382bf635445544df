#pragma once

#include "db/AllLanguagesTable.h"
#include "db/CategoriesTable.h"
#include "db/CustomerLanguagesTable.h"
#include "db/OrderTagTable.h"
#include "db/PaymentTypesTable.h"
#include "db/PortionsTable.h"
#include "db/SettingsTable.h"
#include "db/SlidersTable.h"

#include <QList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

// The local cache file: one SQLite connection and the eight table objects. Making it touches
// nothing; the file is opened, and its schema created or checked, when the first statement
// runs. Every statement runs synchronously on the calling (UI) thread, with its values bound
// as parameters.
//
// A file of another schema version has no upgrade: it is moved aside, kept beside the new one
// ("db.sqlite.version-3"), and a fresh, empty cache takes its place, as at a first setup; the
// next synchronisation fills it. Only when the file cannot be moved is it refused, for the run.
class Database {
public:
    static constexpr int schemaVersion = 2;

    explicit Database(QString filePath);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& filePath() const { return m_filePath; }

    SettingsTable& settingsTable();
    CategoriesTable& categoriesTable();
    OrderTagTable& orderTagTable();
    SlidersTable& slidersTable();
    PortionsTable& portionsTable();
    PaymentTypesTable& paymentTypesTable();
    AllLanguagesTable& allLanguagesTable();
    CustomerLanguagesTable& customerLanguagesTable();
    // The eight tables in creation order (a new list on each call).
    std::vector<DbTable*> allSchemaEntities();

    // One column of the select equal to any of the values (no value: no row).
    struct Where {
        const DbColumn& column;
        QList<DbValue> values;
    };

    // Every row of the table (or those matching `where`) in insertion order, each read by the
    // table's `map`. A row that cannot be read fails the whole select.
    template <typename Table>
    QList<typename Table::RowType> select(const Table& table, std::optional<Where> where = std::nullopt) {
        const Result result = selectRows(table, where);
        // Each column's place in the result is found once, not once a row.
        const std::vector<int> columnAt = table.schema().positionsIn(result.columns);
        QList<typename Table::RowType> rows;
        rows.reserve(qsizetype(result.rows.size()));
        for (const QVariantList& row : result.rows) rows.append(Table::RowType::fromCells(table.schema().readCells(row, columnAt)));
        return rows;
    }

    // The rows of a statement: its column names once, then each row's values in that order.
    struct Result {
        QStringList columns;
        std::vector<QVariantList> rows;
    };
    // Runs a read of the caller's own (its text holds no value; `params` are bound).
    Result query(const QString& sql, const QVariantList& params = {});

    // One INSERT of the present values; refused before any SQL runs when the table's check
    // fails. Gives the new row's id.
    qint64 insert(const DbTable& table, const ColumnValues& values);
    template <typename Row>
    qint64 insert(const TypedTable<Row>& table, const Row& row) {
        if (const auto failures = table.validateIntegrity(row); !failures.empty())
            throwInvalid(row.toString(), failures);
        return insertChecked(table, row.toColumns());
    }
    // One DELETE without a condition.
    void deleteAll(const DbTable& table);

    // A group of writes as one transaction. One at a time: a second begin while one is open fails.
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();
    bool inTransaction() const { return m_inTransaction; }

    // The connection's name, unique for the process, and how many writes (inserts, deletes and
    // rollbacks) it has made: together they tell a reader whether rows it read are still current.
    const QString& connectionName() const { return m_connectionName; }
    quint64 changeCount() const { return m_changes; }

    // Sees the text of every statement before it runs.
    void setStatementObserver(std::function<void(const QString&)> observer) { m_observer = std::move(observer); }

    // Told when a file of another schema version was moved aside: that version and where the file is now.
    void setReplacementObserver(std::function<void(int version, const QString& asidePath)> observer) {
        m_replacementObserver = std::move(observer);
    }

private:
    enum class SchemaState { NotChecked, Ready, Refused };

    void ensureReady();
    void open();
    void createSchema();
    // Moves the file (and what SQLite keeps beside it) aside; where it went, or none.
    std::optional<QString> moveAside(int userVersion);
    Result selectRows(const DbTable& table, const std::optional<Where>& where);
    qint64 insertChecked(const DbTable& table, const ColumnValues& values);
    // Runs one statement; gives the result rows (empty for a statement without any) and the last insert id.
    Result run(const QString& sql, const QVariantList& params = {}, qint64* insertId = nullptr);
    [[noreturn]] static void throwInvalid(const QString& rowText, const std::vector<VerificationFailure>& failures);

    QString m_filePath;
    QString m_connectionName;
    SchemaState m_schemaState = SchemaState::NotChecked;
    QString m_refusal;
    bool m_inTransaction = false;
    quint64 m_changes = 0;
    std::function<void(const QString&)> m_observer;
    std::function<void(int, const QString&)> m_replacementObserver;

    std::unique_ptr<SettingsTable> m_settingsTable;
    std::unique_ptr<CategoriesTable> m_categoriesTable;
    std::unique_ptr<OrderTagTable> m_orderTagTable;
    std::unique_ptr<SlidersTable> m_slidersTable;
    std::unique_ptr<PortionsTable> m_portionsTable;
    std::unique_ptr<PaymentTypesTable> m_paymentTypesTable;
    std::unique_ptr<AllLanguagesTable> m_allLanguagesTable;
    std::unique_ptr<CustomerLanguagesTable> m_customerLanguagesTable;
};
