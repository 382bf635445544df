#include "util/FileInPlace.h"

#include "util/WriteFailure.h"

#include <QFile>
#include <algorithm>

#ifdef Q_OS_WIN
#include <io.h>
#define NOMINMAX
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// Waits until what was written to the file is on the disk.
bool syncData(const QFile& file) {
#ifdef Q_OS_WIN
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()))) != 0;
#elif defined(Q_OS_DARWIN)
    return ::fsync(file.handle()) == 0;
#else
    return ::fdatasync(file.handle()) == 0;
#endif
}

bool writeAt(QFile& file, qint64 offset, const QByteArray& bytes) {
    if (!file.seek(offset)) return false;
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) return false;
        written += n;
    }
    return true;
}

}  // namespace

namespace FileInPlace {

std::optional<QString> write(const QString& path, const std::vector<Piece>& pieces, bool toDisk) {
    QFile file(path);
    // Unbuffered, so that a write the disk refuses is seen at once.
    if (!file.exists() || !file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) return WriteFailure::reasonOf(file, path, 1);
    const qint64 size = file.size();
    // What each piece writes over, to put back should a later one fail.
    std::vector<QByteArray> before;
    before.reserve(pieces.size());
    for (const Piece& piece : pieces) {
        if (piece.offset < 0 || piece.offset > size || !file.seek(piece.offset)) {
            return QStringLiteral("the file is no longer as it was written (%1 bytes, a change at %2)").arg(size).arg(piece.offset);
        }
        before.push_back(file.read(std::min<qint64>(piece.bytes.size(), size - piece.offset)));
    }
    std::optional<QString> failure;
    std::size_t done = 0;
    for (; done < pieces.size(); ++done) {
        if (!writeAt(file, pieces[done].offset, pieces[done].bytes)) {
            failure = WriteFailure::reasonOf(file, path, pieces[done].bytes.size());
            break;
        }
    }
    if (!failure && toDisk && !syncData(file)) failure = WriteFailure::reasonOf(file, path, 0);
    if (!failure) return std::nullopt;
    // Back as it was: the bytes written over, newest first, and the length.
    for (std::size_t i = std::min(done + 1, pieces.size()); i-- > 0;) writeAt(file, pieces[i].offset, before[i]);
    file.resize(size);
    if (toDisk) syncData(file);
    return failure;
}

}  // namespace FileInPlace
