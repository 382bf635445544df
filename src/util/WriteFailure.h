#pragma once

#include <QString>
#include <QtGlobal>

class QFileDevice;

namespace WriteFailure {

// Why a write to the file failed: the system's text where it has one; a disk without room for
// what was left to write is named as full ("no space left on the disk"), also where the file
// layer only says "Unknown error".
QString reasonOf(const QFileDevice& file, const QString& path, qint64 unwritten);

}  // namespace WriteFailure
