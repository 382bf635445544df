#pragma once

#include <QString>

class QFile;

// Waiting for the disk: what was written to an open file is on it once syncFile returns, and a
// file created, renamed or removed in a folder stays so after a power cut once syncFolder
// returns. Both report false where the system refused; a system without folder syncs (Windows)
// counts as done.
namespace FileSync {

bool syncFile(QFile& file);
bool syncFolder(const QString& folder);

}  // namespace FileSync
