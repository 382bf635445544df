#include "util/AtomicFileWrite.h"

#include "util/FileSync.h"
#include "util/WriteFailure.h"

#include <QFileInfo>
#include <QSaveFile>

namespace AtomicFileWrite {

std::optional<QString> replace(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Unbuffered, so that every write is seen to fail or to be cut short: with the file
    // layer's buffer, a write that the disk refuses at the commit can still be committed cut.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return WriteFailure::reasonOf(file, path, bytes.size());
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) {
            const QString reason = WriteFailure::reasonOf(file, path, bytes.size() - written);
            file.cancelWriting();
            return reason;
        }
        written += n;
    }
    if (!file.commit()) return WriteFailure::reasonOf(file, path, 0);
    // The new name in its folder outlives a power cut too (the content is synced by the commit).
    FileSync::syncFolder(QFileInfo(path).absolutePath());
    return std::nullopt;
}

}  // namespace AtomicFileWrite
