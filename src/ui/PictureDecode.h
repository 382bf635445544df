#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <limits>

// A downloaded picture decoded at most at the size it is shown. PNG and JPEG files are decoded
// by readers that scale as they decode (ScaledPngReader, ScaledJpegReader), an SVG is drawn at
// that size; a file of another kind (GIF, BMP, an interlaced PNG, ...) is decoded only where it
// is no larger than that size, since its reader decodes it whole (a GIF at the whole of its
// logical screen): larger, it is refused. The header's size is not trusted: a decode that
// gives another size is refused too. Safe on any thread.
namespace PictureDecode {

// No picture the kiosk shows needs more than this many pixels in its file (a 48-megapixel
// photograph has half as many), nor more than this many bytes to decode.
constexpr qint64 largestFile = 100'000'000;
constexpr qint64 memoryLimit = 64 * 1024 * 1024;

// The size a picture of `original` size is decoded at for a box of `requested` size: scaled
// down, keeping its proportions, until it covers the box; a side of 0 or less asks nothing of
// that side. Never scaled up: the original size where the box is larger or nothing is asked.
QSize decodeSize(const QSize& original, const QSize& requested);

struct Decoded {
    QImage picture;   // null where it does not decode
    QSize original;   // the file's own size
    QString error;    // why it did not decode
    qint64 bytes = 0;        // what its decode allocates (or would), the picture included
    bool overBudget = false; // not decoded: it would allocate more than it was allowed
};

// The file decoded at decodeSize(its size, requested), if that takes no more than maxBytes.
Decoded decode(const QString& path, const QSize& requested, qint64 maxBytes = std::numeric_limits<qint64>::max());

// The same for a file already read.
Decoded decodeBytes(const QByteArray& file, const QSize& requested, qint64 maxBytes = std::numeric_limits<qint64>::max());

}  // namespace PictureDecode
