#pragma once

#include <QString>
#include <optional>

// A file the kiosk cannot use is moved aside beside itself, under a name no earlier one has
// taken, so that a person can still look at it and nothing already put aside is replaced.
namespace AsideFile {

// "<path>.<tag>", or "<path>.<tag>-2", "-3", ... when that name is taken.
QString freeName(const QString& path, const QString& tag);
// Renames the file to its free name; that name, or none when the rename failed.
std::optional<QString> moveAside(const QString& path, const QString& tag);

}  // namespace AsideFile
