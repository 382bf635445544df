/*
 * Serves built-in pictures from two caches, the decoded originals and their scaled copies, behind
 * one lock. A request through the provider ends in picture(), which decodes on first use, works
 * out the fitted size and scales only when no copy of that size is kept.
 */
#include "ui/AssetPictures.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString providerId = QStringLiteral("asset");

// Few pictures at few sizes are asked for; a layout change that asks for many more starts over.
constexpr int keptSizesBound = 32;

struct Kept {
    QMutex lock;  // the provider may be asked on Qt Quick's loader thread
    QHash<QString, QImage> originals;
    QHash<std::pair<QString, QSize>, QImage> sized;
};
Kept& kept() {
    static Kept pictures;
    return pictures;
}

class AssetPictureProvider : public QQuickImageProvider {
public:
    AssetPictureProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override {
        QImage shown = AssetPictures::picture(id, requestedSize);
        if (shown.isNull()) qWarning("Built-in picture %s not shown: it does not decode", qPrintable(id));
        if (size) *size = shown.size();
        return shown;
    }
};

}  // namespace

QUrl AssetPictures::address(const QString& assetPath) { return QUrl(QStringLiteral("image://%1/%2").arg(providerId, assetPath)); }

// The tighter side decides: 400x300 asked at 200x100 gives scales 0.5 and 0.33, so 133x100. A side
// of zero or less sets no limit, so 200x0 gives 200x150. Very thin pictures keep at least one
// pixel: 1000x1 at width 100 becomes 100x1.
QSize AssetPictures::fittedSize(const QSize& original, const QSize& requested) {
    if (original.isEmpty()) return original;
    double scale = 1.0;
    if (requested.width() > 0) scale = std::min(scale, double(requested.width()) / original.width());
    if (requested.height() > 0) scale = std::min(scale, double(requested.height()) / original.height());
    if (scale >= 1.0) return original;
    return QSize(std::max(1, int(std::lround(original.width() * scale))), std::max(1, int(std::lround(original.height() * scale))));
}

QImage AssetPictures::picture(const QString& assetPath, const QSize& requested) {
    Kept& pictures = kept();
    // Held through decoding and scaling, so a second thread asking for the same picture waits and
    // finds it kept. It also keeps the iterator into originals valid.
    QMutexLocker lock(&pictures.lock);
    auto original = pictures.originals.constFind(assetPath);
    if (original == pictures.originals.constEnd()) {
        // Only the application's own resources: the path never leaves them.
        // In the form the renderer draws, so that no item converts it again.
        QImage decoded(QStringLiteral(":/") + assetPath);
        if (decoded.hasAlphaChannel()) decoded.convertTo(QImage::Format_ARGB32_Premultiplied);
        // A failed decode is stored too, as a null picture, so it is not tried again on the next
        // request.
        original = pictures.originals.insert(assetPath, std::move(decoded));
    }
    if (original->isNull()) return {};
    const QSize size = fittedSize(original->size(), requested);
    if (size == original->size()) return *original;
    // Keyed by the fitted size rather than the requested one, so requests that fit alike share a
    // copy.
    const std::pair<QString, QSize> key{assetPath, size};
    if (const auto found = pictures.sized.constFind(key); found != pictures.sized.constEnd()) return *found;
    // Originals stay, so refilling costs scaling but no decoding. Pictures already given out keep
    // their own reference to the pixels.
    if (pictures.sized.size() >= keptSizesBound) pictures.sized.clear();
    return *pictures.sized.insert(key, original->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void AssetPictures::provideTo(QQmlEngine* engine) {
    if (engine && !engine->imageProvider(providerId)) engine->addImageProvider(providerId, new AssetPictureProvider);
}
