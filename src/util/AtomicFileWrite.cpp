#include "util/AtomicFileWrite.h"

#include "util/FileSync.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <algorithm>

namespace {

// The system's text where it has one; a disk without room for what was left to write is named
// as full, also where the file layer only says "Unknown error".
QString reasonOf(const QSaveFile& file, const QString& path, qint64 unwritten) {
    const QString text = file.errorString();
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    const bool noRoom = text.contains(QLatin1String("No space left"), Qt::CaseInsensitive) ||
                        text.contains(QLatin1String("not enough space"), Qt::CaseInsensitive) ||
                        (disk.isValid() && disk.isReady() && disk.bytesAvailable() < std::max<qint64>(unwritten, 1));
    if (noRoom) return QStringLiteral("no space left on the disk");
    if (text.isEmpty() || text == QLatin1String("Unknown error")) return QStringLiteral("the file could not be written");
    return text;
}

}  // namespace

namespace AtomicFileWrite {

std::optional<QString> replace(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Unbuffered, so that every write is seen to fail or to be cut short: with the file
    // layer's buffer, a write that the disk refuses at the commit can still be committed cut.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return reasonOf(file, path, bytes.size());
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) {
            const QString reason = reasonOf(file, path, bytes.size() - written);
            file.cancelWriting();
            return reason;
        }
        written += n;
    }
    if (!file.commit()) return reasonOf(file, path, 0);
    // The new name in its folder outlives a power cut too (the content is synced by the commit).
    FileSync::syncFolder(QFileInfo(path).absolutePath());
    return std::nullopt;
}

}  // namespace AtomicFileWrite
