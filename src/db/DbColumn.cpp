/*
 * Turns one column declaration into its SQL name, type and definition text. The table name stays
 * empty until the TableSchema that takes the column fills it in.
 */
#include "db/DbColumn.h"

DbColumn::DbColumn(const char* fieldName, ColumnKind kind, ColumnConstraint constraint)
    : m_name(snakeCase(QLatin1String(fieldName))), m_fieldName(QLatin1String(fieldName)), m_kind(kind),
      m_constraint(constraint) {}

// Puts an underscore before each uppercase letter, so `tagGroupId` gives tag_group_id; a leading
// capital would give a leading underscore, and `ID` gives _i_d.
QString DbColumn::snakeCase(const QString& fieldName) {
    QString out;
    out.reserve(fieldName.size() + 4);
    for (QChar c : fieldName) {
        if (c.isUpper()) {
            out += u'_';
            out += c.toLower();
        } else {
            out += c;
        }
    }
    return out;
}

QString DbColumn::sqlType() const {
    return m_kind == ColumnKind::Text ? QStringLiteral("TEXT") : QStringLiteral("INTEGER");
}

QString DbColumn::checkText() const {
    if (m_kind != ColumnKind::Boolean) return {};
    // A NULL passes this check in a nullable column, because SQLite rejects a row only when the
    // CHECK is false.
    return QStringLiteral("CHECK (\"%1\" IN (0, 1))").arg(m_name);
}

QString DbColumn::definition() const {
    QString text = QStringLiteral("\"%1\" %2 %3").arg(m_name, sqlType(), isNullable() ? QStringLiteral("NULL") : QStringLiteral("NOT NULL"));
    if (isUnique()) text += QStringLiteral(" UNIQUE");
    if (m_kind == ColumnKind::Boolean) text += u' ' + checkText();
    return text;
}
