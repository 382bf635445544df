/*
 * Tries names until one is free, then renames. QFile::rename does not overwrite, so a name taken
 * between the two steps makes the move fail instead of replacing a file.
 */
#include "util/AsideFile.h"

#include <QFile>
#include <QFileInfo>

namespace AsideFile {

QString freeName(const QString& path, const QString& tag) {
    const QString base = path + u'.' + tag;
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n) name = base + u'-' + QString::number(n);
    return name;
}

std::optional<QString> moveAside(const QString& path, const QString& tag) {
    const QString name = freeName(path, tag);
    if (!QFile::rename(path, name)) return std::nullopt;
    return name;
}

}  // namespace AsideFile
