#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

class QQmlEngine;

// Pictures built into the kiosk, decoded once and kept at each size they are asked for. The
// menu's placeholder shows on many cards of every open; Qt Quick keeps only a few megabytes
// of pictures no item shows, which the menu's own pictures fill, so it would be decoded again
// on the interface thread each time the menu opens. They load through the engine's "asset"
// image provider.
namespace AssetPictures {

// What an item loads for a resource path such as "assets/images/place_holder.png".
QUrl address(const QString& assetPath);

// The resource at `requested`: fitted within its positive sides keeping its proportions,
// never scaled up; whole where nothing is asked. Null where it does not decode. Safe on any
// thread.
QImage picture(const QString& assetPath, const QSize& requested);

// The size a picture of `original` size is shown at for `requested`, as picture() scales.
QSize fittedSize(const QSize& original, const QSize& requested);

// Puts the provider on the engine once.
void provideTo(QQmlEngine* engine);

}  // namespace AssetPictures
