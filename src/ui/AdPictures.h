#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

class QQmlEngine;

// The attract screen's pictures, decoded at the size they are shown. The start decodes every
// advertisement to learn its shape; the one the screen shows first is handed over here, so
// that the screen's first frame does not decode it a second time on the interface thread.
// The slides load through the engine's "adpicture" image provider, which takes a handed-over
// picture once and otherwise decodes the file.
namespace AdPictures {

// What the slide of a saved picture loads.
QUrl address(const QString& savedPath);

// The size a picture of `original` size is decoded at to cover `shownAt`: scaled down keeping
// its proportions, never up. The original size where either is empty.
QSize coverSize(const QSize& original, const QSize& shownAt);

struct Decoded {
    QImage picture;  // null where it does not decode
    QSize original;  // the file's own size
    QString error;   // why it did not decode
};
// The whole file decoded at coverSize(its size, shownAt). Safe on any thread.
Decoded decode(const QString& path, const QSize& shownAt);

// Keeps one decoded picture for the slide that asks for the same file at a size it covers in
// the same way; it replaces any kept before and is given out once.
void handOver(const QString& path, const QImage& picture, const QSize& original);
// Whether a picture is kept for the file (tests).
bool holds(const QString& path);

// Puts the provider on the engine once.
void provideTo(QQmlEngine* engine);

}  // namespace AdPictures
