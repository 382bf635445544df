#pragma once

#include <QString>
#include <QStringList>

// The operating system's identifier of this machine.
namespace MachineId {

// Linux: the first non-empty id among the files (/etc/machine-id, then the D-Bus copy);
// none of them readable throws AppError naming the files.
QString fromFiles(const QStringList& paths);
const QStringList& linuxFiles();

// Windows ids come in braces in some registry values; every "{" and "}" is removed.
QString withoutBraces(QString id);

// This platform's id; throws AppError when the platform has an id but it cannot be read.
QString read();

}  // namespace MachineId
