/*
 * Turns a failed write into a reason, putting a full disk ahead of the system's own text.
 */
#include "util/WriteFailure.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

namespace WriteFailure {

QString reasonOf(const QFileDevice& file, const QString& path, qint64 unwritten) {
    const QString text = file.errorString();
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    // The free space is compared with at least one byte: with unwritten at 0, a disk with 0 bytes
    // left still counts as full.
    const bool noRoom = text.contains(QLatin1String("No space left"), Qt::CaseInsensitive) ||
                        text.contains(QLatin1String("not enough space"), Qt::CaseInsensitive) ||
                        (disk.isValid() && disk.isReady() && disk.bytesAvailable() < std::max<qint64>(unwritten, 1));
    if (noRoom) return QStringLiteral("no space left on the disk");
    if (text.isEmpty() || text == QLatin1String("Unknown error")) return QStringLiteral("the file could not be written");
    return text;
}

}  // namespace WriteFailure
