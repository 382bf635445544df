/*
 * Gives tests raw SQL access to a SQLite file through a Qt connection of its own. The constructor
 * registers and opens that connection under a random name, the methods look it up by this name for
 * each statement, and the destructor closes and unregisters it. A probe therefore has to go out of
 * scope before a test needs the file released.
 */
#pragma once

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantList>

// A second, independent connection to a cache file, so a test sees what is really stored
// (and can prepare files the kiosk did not write).
class SqliteProbe {
public:
    // Qt keeps connections by name for the whole process and replaces one whose name is reused,
    // hence a fresh UUID per probe.
    explicit SqliteProbe(const QString& path) : m_name(QUuid::createUuid().toString()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~SqliteProbe() {
        {
            // The inner block drops this handle before removeDatabase, which warns about a
            // connection still in use; false keeps the lookup from reopening it.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    SqliteProbe(const SqliteProbe&) = delete;
    SqliteProbe& operator=(const SqliteProbe&) = delete;

    // Runs one statement; gives the error text, empty on success.
    QString exec(const QString& sql, const QVariantList& params = {}) {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (!q.prepare(sql)) return q.lastError().text();
        for (const QVariant& p : params) q.addBindValue(p);
        if (!q.exec()) return q.lastError().text();
        return {};
    }
    QList<QVariantList> rows(const QString& sql) {
        QList<QVariantList> out;
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        // A failing statement gives the same empty list as a query without rows.
        if (!q.exec(sql)) return out;
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i) row << q.value(i);
            out << row;
        }
        return out;
    }
    QVariant scalar(const QString& sql) {
        const auto all = rows(sql);
        // No row gives an invalid QVariant, which userVersion turns into 0.
        return all.isEmpty() || all.first().isEmpty() ? QVariant() : all.first().first();
    }
    int userVersion() { return scalar(QStringLiteral("PRAGMA user_version;")).toInt(); }
    QStringList tableSql() {
        QStringList out;
        for (const auto& row : rows(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' ORDER BY rowid;")))
            out << row.first().toString();
        return out;
    }
    QString typeOf(const QString& table, const QString& column) {
        return scalar(QStringLiteral("SELECT typeof(\"%1\") FROM \"%2\" ORDER BY rowid LIMIT 1;").arg(column, table)).toString();
    }

private:
    QString m_name;
};

inline QByteArray fileDigest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
