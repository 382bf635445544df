#pragma once

#include "ui/ScaledPictureRead.h"

#include <QByteArray>
#include <QSize>
#include <QtGlobal>

// A JPEG decoded straight into a smaller picture: libjpeg decodes it at the smallest of its
// eighths that still covers the target, row by row, and BoxScaler takes it the rest of the way,
// so that no more than the smaller picture and a few rows are held (a file of several scans adds
// its coefficients, which libjpeg keeps until the last scan; they count against `memoryLimit`).
namespace ScaledJpegReader {

// The file decoded at `target`, no larger than the file's own size on either side; a file
// whose decode would take more than memoryLimit bytes is refused.
ScaledPictureRead read(const QByteArray& file, QSize target, qint64 memoryLimit);

// What libjpeg holds while it decodes the file besides the rows it hands over, in bytes: the
// whole picture's coefficients where the file has more than one scan (a progressive file, or
// one with a scan for each component), a few rows of blocks where it has one; 0 for a file
// whose header does not read.
qint64 extraBytes(const QByteArray& file);

}  // namespace ScaledJpegReader
