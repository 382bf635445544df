#pragma once

#include <QString>
#include <QStringList>

// The operating system's identifier of this machine. Some machines give none (a Linux image
// or container without /etc/machine-id): then the id is the empty text, never a failure.
namespace MachineId {

// Linux: the first non-empty id among the files (/etc/machine-id, then the D-Bus copy); empty
// when none of them holds one.
QString fromFiles(const QStringList& paths);
const QStringList& linuxFiles();

// Windows ids come in braces in some registry values; every "{" and "}" is removed.
QString withoutBraces(QString id);

// This platform's id, or the empty text when the machine gives none. Never throws.
QString read();

}  // namespace MachineId
