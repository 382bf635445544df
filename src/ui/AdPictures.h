#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

class QQmlEngine;

// The attract screen's pictures, decoded at the size they are shown. The start decodes the
// advertisement the screen shows first and hands it over here, so that the screen's first
// frame does not decode it a second time on the interface thread. The slides load through the
// engine's "adpicture" image provider, which takes a handed-over picture once and otherwise
// decodes the file, as SavedPictures decodes (covering the screen, never enlarged).
namespace AdPictures {

// What the slide of a saved picture loads.
QUrl address(const QString& savedPath);

// Keeps one decoded picture (SavedPictures::decode) for the slide that asks for the same file
// at a size it covers in the same way; it replaces any kept before and is given out once.
void handOver(const QString& path, const QImage& picture, const QSize& original);
// Whether the file's picture, as the provider last gave it, has no transparency: a slide
// showing it covers whatever lies below.
bool covers(const QString& path);
// Whether a picture is kept for the file (tests).
bool holds(const QString& path);

// Puts the provider on the engine once.
void provideTo(QQmlEngine* engine);

}  // namespace AdPictures
