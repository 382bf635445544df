/*
 * Runs the cache's SQL over one named SQLite connection. Reads, inserts and deletes first pass
 * ensureReady(), which opens the file, compares its schema version and creates the tables if
 * needed; the statement then goes through run(), which binds, executes and collects rows or throws
 * AppError. Setup code calls run() directly, since going through query() would enter ensureReady()
 * again. Inserts, deletes and rollbacks also raise a change counter that lets readers notice stale
 * rows.
 */
#include "db/Database.h"

#include "util/AppError.h"
#include "util/AsideFile.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Qt keeps connections in a process-wide registry by name, and adding a name twice replaces the
// first. The counter gives "kiosk-cache-0", "kiosk-cache-1" and so on; relaxed order is enough
// because only uniqueness matters.
QString nextConnectionName() {
    static QAtomicInteger<int> counter;
    return QStringLiteral("kiosk-cache-%1").arg(counter.fetchAndAddRelaxed(1));
}

QString quoted(const QString& name) { return u'"' + name + u'"'; }

// Turns a value into what SQLite stores: booleans become the integers 0 and 1.
QVariant bindable(const DbValue& value) {
    if (const auto* n = std::get_if<qint64>(&value)) return QVariant::fromValue<qlonglong>(*n);
    if (const auto* b = std::get_if<bool>(&value)) return QVariant::fromValue<qlonglong>(*b ? 1 : 0);
    // A null QString would be bound as NULL: an empty text stays an empty text.
    const QString& text = std::get<QString>(value);
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

// Makes the table object on first use and returns the same one afterwards, so references stay
// valid as long as the database object lives.
template <typename T>
T& lazily(std::unique_ptr<T>& slot, Database* database) {
    if (!slot) slot = std::make_unique<T>(database);
    return *slot;
}

}  // namespace

Database::Database(QString filePath) : m_filePath(std::move(filePath)), m_connectionName(nextConnectionName()) {}

Database::~Database() {
    // The connection is registered only by open(), so a database that never ran a statement has
    // nothing to remove.
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            // The inner block ends this handle before removeDatabase(), which needs that no handle
            // to the connection is left. The false keeps Qt from opening the file just to close
            // it.
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

SettingsTable& Database::settingsTable() { return lazily(m_settingsTable, this); }
CategoriesTable& Database::categoriesTable() { return lazily(m_categoriesTable, this); }
OrderTagTable& Database::orderTagTable() { return lazily(m_orderTagTable, this); }
SlidersTable& Database::slidersTable() { return lazily(m_slidersTable, this); }
PortionsTable& Database::portionsTable() { return lazily(m_portionsTable, this); }
PaymentTypesTable& Database::paymentTypesTable() { return lazily(m_paymentTypesTable, this); }
AllLanguagesTable& Database::allLanguagesTable() { return lazily(m_allLanguagesTable, this); }
CustomerLanguagesTable& Database::customerLanguagesTable() { return lazily(m_customerLanguagesTable, this); }

std::vector<DbTable*> Database::allSchemaEntities() {
    return {&settingsTable(),     &categoriesTable(),   &orderTagTable(),     &slidersTable(),
            &portionsTable(),     &paymentTypesTable(), &allLanguagesTable(), &customerLanguagesTable()};
}

void Database::open() {
    // Registration happens once; when moveAside() calls this again, only the closed connection is
    // reopened, on the same path.
    if (!QSqlDatabase::contains(m_connectionName)) {
        const QString folder = QFileInfo(m_filePath).absolutePath();
        if (!QDir().mkpath(folder)) throw AppError(QStringLiteral("Cannot create the folder of the local database: %1").arg(folder));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(m_filePath);
    }
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.isOpen() && !db.open())
        throw AppError(QStringLiteral("Cannot open the local database %1: %2").arg(m_filePath, db.lastError().text()));
}

std::optional<QString> Database::moveAside(int userVersion) {
    // Closed before the move, since an open connection could block the rename or go on using the
    // moved file.
    QSqlDatabase::database(m_connectionName, false).close();
    const std::optional<QString> aside = AsideFile::moveAside(m_filePath, QStringLiteral("version-%1").arg(userVersion));
    if (aside) {
        // A journal left beside the file belongs to it.
        for (const char* companion : {"-journal", "-wal", "-shm"})
            if (QFileInfo::exists(m_filePath + QLatin1String(companion)))
                QFile::rename(m_filePath + QLatin1String(companion), *aside + QLatin1String(companion));
    }
    // Reopened in either case: after a move SQLite starts a new, empty file at the old path. After
    // a failed move it is the old file, which ensureReady() then refuses.
    open();
    return aside;
}

void Database::ensureReady() {
    if (m_schemaState == SchemaState::Ready) return;
    // A file of an unknown schema version that could not be moved aside stays refused for the
    // whole run, so it is never written.
    if (m_schemaState == SchemaState::Refused) throw AppError(m_refusal);

    // An exception from here on, other than the refusal, leaves the state at NotChecked, so the
    // next statement tries the whole setup again.
    open();
    const Result version = run(QStringLiteral("PRAGMA user_version;"));
    int userVersion = version.rows.empty() ? 0 : version.rows.front().value(0).toInt();
    // SQLite reports 0 for a new file, which goes straight to createSchema(). A file at version 3,
    // with 2 expected, is moved aside and then counts as 0; a file at version 2 skips both steps.
    if (userVersion != 0 && userVersion != schemaVersion) {
        const int foreign = userVersion;
        const std::optional<QString> aside = moveAside(foreign);
        if (!aside) {
            m_schemaState = SchemaState::Refused;
            m_refusal = QStringLiteral("The local database has schema version %1, but this kiosk uses version %2: the schema "
                                       "version has been raised without an upgrade strategy for the database, and the file "
                                       "could not be moved aside. The file was left unchanged.")
                            .arg(foreign)
                            .arg(schemaVersion);
            throw AppError(m_refusal);
        }
        if (m_replacementObserver) m_replacementObserver(foreign, *aside);
        userVersion = 0;
    }
    if (userVersion == 0) createSchema();
    m_schemaState = SchemaState::Ready;
}

void Database::createSchema() {
    // All tables and the version in one transaction: a failure leaves no half schema, and the
    // next statement tries again.
    run(QStringLiteral("BEGIN;"));
    try {
        for (DbTable* table : allSchemaEntities()) run(table->schema().createStatement());
        run(QStringLiteral("PRAGMA user_version = %1;").arg(schemaVersion));
        run(QStringLiteral("COMMIT;"));
    } catch (...) {
        try {
            run(QStringLiteral("ROLLBACK;"));
        } catch (...) {
            // The first error is the one to report.
        }
        throw;
    }
}

Database::Result Database::run(const QString& sql, const QVariantList& params, qint64* insertId) {
    // Called before preparing, so statements that then fail are seen as well.
    if (m_observer) m_observer(sql);
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    // Rows are read once from first to last, so Qt need not keep them for going back.
    query.setForwardOnly(true);
    bool ok = query.prepare(sql);
    if (ok) {
        for (const QVariant& p : params) query.addBindValue(p);
        ok = query.exec();
    }
    if (!ok) {
        const QSqlError error = query.lastError();
        throw AppError(QStringLiteral("SQLite error in \"%1\": %2").arg(sql.left(80), error.text()));
    }
    Result result;
    if (query.isSelect()) {
        // The names once per statement: a record per row would copy every name and value again.
        const QSqlRecord fields = query.record();
        for (int i = 0; i < fields.count(); ++i) result.columns << fields.fieldName(i);
        const int count = int(result.columns.size());
        while (query.next()) {
            QVariantList row;
            row.reserve(count);
            for (int i = 0; i < count; ++i) row.append(query.value(i));
            result.rows.push_back(std::move(row));
        }
        // next() gives false both at the end and on an error; without this check a read that broke
        // off would pass for a complete one.
        if (query.lastError().isValid())
            throw AppError(QStringLiteral("SQLite error in \"%1\": %2").arg(sql.left(80), query.lastError().text()));
    }
    if (insertId) *insertId = query.lastInsertId().toLongLong();
    return result;
}

Database::Result Database::query(const QString& sql, const QVariantList& params) {
    ensureReady();
    return run(sql, params);
}

Database::Result Database::selectRows(const DbTable& table, const std::optional<Where>& where) {
    ensureReady();
    QString sql = QStringLiteral("SELECT * FROM %1").arg(quoted(table.actualTableName()));
    QVariantList params;
    if (where) {
        QStringList marks;
        for (const DbValue& value : where->values) {
            marks << QStringLiteral("?");
            params << bindable(value);
        }
        // No condition selects every row, while an empty value list becomes "WHERE 0" and selects
        // none. Two values on column id give WHERE "id" IN (?, ?), with the values bound in the
        // same order.
        sql += marks.isEmpty() ? QStringLiteral(" WHERE 0") : QStringLiteral(" WHERE %1 IN (%2)").arg(quoted(where->column.name()), marks.join(u", "));
    }
    sql += QStringLiteral(" ORDER BY rowid;");
    return run(sql, params);
}

void Database::throwInvalid(const QString& rowText, const std::vector<VerificationFailure>& failures) {
    throw AppError(TableSchema::invalidDataMessage(rowText, failures));
}

qint64 Database::insert(const DbTable& table, const ColumnValues& values) {
    if (const auto failures = table.validateIntegrity(values); !failures.empty())
        throwInvalid(table.schema().textOf(values), failures);
    return insertChecked(table, values);
}

qint64 Database::insertChecked(const DbTable& table, const ColumnValues& values) {
    // Column names come from the table's own declaration only; values are bound.
    QStringList names;
    QStringList marks;
    QVariantList params;
    for (const auto& [name, value] : values.entries) {
        // Checked before ensureReady(), so an unknown column fails without touching the file.
        if (!table.schema().columnByName(name))
            throw AppError(QStringLiteral("%1 has no column \"%2\"").arg(table.actualTableName(), name));
        names << quoted(name);
        marks << QStringLiteral("?");
        // A value that is none is bound as NULL, so the column is still named in the statement.
        params << (value ? bindable(*value) : QVariant(QMetaType::fromType<qlonglong>()));
    }
    ensureReady();
    // SQLite does not accept an empty column list, so a row without values needs the DEFAULT
    // VALUES form.
    const QString sql = names.isEmpty()
                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES;").arg(quoted(table.actualTableName()))
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
                                  .arg(quoted(table.actualTableName()), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    qint64 id = 0;
    // Counted before the statement runs: a failed insert costs a reader one needless reread, but a
    // change is never missed.
    ++m_changes;
    run(sql, params, &id);
    return id;
}

void Database::deleteAll(const DbTable& table) {
    ensureReady();
    ++m_changes;
    run(QStringLiteral("DELETE FROM %1;").arg(quoted(table.actualTableName())));
}

void Database::beginTransaction() {
    if (m_inTransaction) throw AppError(QStringLiteral("A transaction of the local database is already running"));
    // Done before BEGIN because creating the schema opens a transaction of its own, and SQLite
    // does not nest them.
    ensureReady();
    run(QStringLiteral("BEGIN;"));
    m_inTransaction = true;
}

void Database::commitTransaction() {
    if (!m_inTransaction) throw AppError(QStringLiteral("No transaction of the local database is running"));
    run(QStringLiteral("COMMIT;"));
    // Cleared only after COMMIT succeeded, so that after a failed commit rollbackTransaction()
    // still acts.
    m_inTransaction = false;
}

void Database::rollbackTransaction() {
    // Without a running transaction this does nothing, so a cleanup path may call it after a
    // commit too.
    if (!m_inTransaction) return;
    m_inTransaction = false;
    // Rows read inside the transaction may vanish with it, so a rollback counts as a change.
    ++m_changes;
    run(QStringLiteral("ROLLBACK;"));
}
