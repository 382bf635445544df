#include "FullDisk.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

namespace {
QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }
const QString fillerName = QStringLiteral(".filler");
}  // namespace

FullDisk::FullDisk(qint64 bytes) {
    if (!m_dir.isValid()) {
        m_whyNot = QStringLiteral("no temporary folder");
        return;
    }
    // This thread's own view of the mounts: what is mounted here stays here. It is not undone
    // (a thread of a process with other threads cannot go back), which changes nothing else.
    if (unshare(CLONE_NEWNS) != 0) {
        m_whyNot = QStringLiteral("no mount namespace of its own: %1").arg(systemError());
        return;
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        m_whyNot = QStringLiteral("the mounts cannot be made private: %1").arg(systemError());
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes);
    if (mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
        m_whyNot = QStringLiteral("no tmpfs: %1").arg(systemError());
        return;
    }
    m_mounted = true;
}

FullDisk::~FullDisk() {
    if (m_mounted) umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

void FullDisk::fill() {
    QFile filler(filePath(fillerName));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {
    }
    // What is left is less than a block: a byte at a time.
    while (filler.write("x", 1) == 1) {
    }
}

void FullDisk::freeRoom() { QFile::remove(filePath(fillerName)); }
