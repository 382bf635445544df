/*
 * Each function turns the system's sync result into a bool without retrying, so the caller must
 * look at what comes back.
 */
#include "util/FileSync.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace FileSync {

bool syncFile(QFile& file) {
    // Qt's own buffer has to reach the system first, since the sync by handle covers only what the
    // system already holds.
    if (!file.flush()) return false;
    const int handle = file.handle();
    if (handle < 0) return false;
#ifdef Q_OS_WIN
    return _commit(handle) == 0;
#else
    return ::fdatasync(handle) == 0;
#endif
}

bool syncFolder(const QString& folder) {
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    return true;
#else
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return false;
    const bool synced = ::fsync(handle) == 0;
    ::close(handle);
    return synced;
#endif
}

}  // namespace FileSync
