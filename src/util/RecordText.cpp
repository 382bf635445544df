/*
 * Turns a JSON value into text by recursion: objects and lists call recordText for each member and
 * join the results, so {"a":[1,null]} gives "{a: [1, null]}".
 */
#include "util/RecordText.h"

#include <QStringList>

QString recordText(const Json& record) {
    if (record.is_null()) return QStringLiteral("null");
    if (record.is_string()) return QString::fromStdString(record.get<std::string>());
    if (record.is_object()) {
        QStringList entries;
        for (auto it = record.begin(); it != record.end(); ++it)
            entries << QString::fromStdString(it.key()) + QStringLiteral(": ") + recordText(it.value());
        return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    if (record.is_array()) {
        QStringList items;
        for (const auto& item : record) items << recordText(item);
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    // Numbers and booleans come down to here and keep their JSON spelling.
    return QString::fromStdString(record.dump());
}
