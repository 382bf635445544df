#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

// A folder on a file system of its own that holds only a few kilobytes: a tmpfs mounted in a
// mount namespace of the calling thread alone, so that no other thread or process sees it.
// Writes from this thread run out of space there as on a full disk. Mounting needs the right
// to (root); isReady() says whether the folder is there, whyNot why not.
class FullDisk {
public:
    explicit FullDisk(qint64 bytes = 64 * 1024);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool isReady() const { return m_mounted; }
    QString whyNot() const { return m_whyNot; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Takes what room is left with a file of its own; freeRoom() gives it back.
    void fill();
    void freeRoom();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_whyNot;
};
