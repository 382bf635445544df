#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// Small changes written into a file where they belong (bytes appended in the place of its last
// ones, a record marked in place), for a file that would cost too much to replace whole at every
// change. Unlike a whole replacement, a crash in the middle can leave a change half written: the
// file's reader must find its records where each begins.
namespace FileInPlace {

struct Piece {
    qint64 offset = 0;  // at most the file's size: a piece may run on past its end
    QByteArray bytes;
};

// Writes the pieces in order; with `toDisk`, returns only once the file's data is on the disk.
// None when the file holds them now. Otherwise why not (a full disk is named as such: "no space
// left on the disk"), and the file is as it was: what each piece wrote over is put back and the
// file cut back to its size.
std::optional<QString> write(const QString& path, const std::vector<Piece>& pieces, bool toDisk);

}  // namespace FileInPlace
