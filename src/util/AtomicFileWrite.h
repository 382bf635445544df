#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A file replaced whole: the bytes go to a file beside it, which takes the file's name only
// once all of them are on the disk, so a crash or a full disk leaves the old content or the
// new one, never a file cut short.
namespace AtomicFileWrite {

// None when the file holds the bytes now; otherwise why not. A full disk is named as such
// ("no space left on the disk").
std::optional<QString> replace(const QString& path, const QByteArray& bytes);

}  // namespace AtomicFileWrite
