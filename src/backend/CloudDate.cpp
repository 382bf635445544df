/*
 * Formats a local QDateTime as fixed-width text with zero-padded milliseconds.
 */
#include "backend/CloudDate.h"

#include <QDateTime>

QString CloudDate::text(const QDateTime& local) {
    return local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}
