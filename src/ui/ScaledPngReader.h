#pragma once

#include "ui/ScaledPictureRead.h"

#include <QByteArray>
#include <QSize>

// A PNG decoded row by row straight into a smaller picture (BoxScaler), so that no more than
// the smaller picture and a few rows are ever held, whatever the file's size. Every colour
// type and bit depth is read; an interlaced file, whose rows come in seven passes, is not
// (interlaced() tells it beforehand).
namespace ScaledPngReader {

// Whether the PNG file is interlaced; false for a file that is no PNG.
bool interlaced(const QByteArray& file);

// The file decoded at `target`, no larger than the file's own size on either side.
ScaledPictureRead read(const QByteArray& file, QSize target);

}  // namespace ScaledPngReader
