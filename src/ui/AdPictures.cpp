#include "ui/AdPictures.h"

#include "ui/SavedPictures.h"

#include <QMutex>
#include <QMutexLocker>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QSet>
#include <optional>

namespace {

const QString providerId = QStringLiteral("adpicture");

struct Kept {
    QString path;
    QImage picture;
    QSize original;
};

// The slides' loads may run on Qt Quick's loader thread.
QMutex keptLock;
std::optional<Kept>& kept() {
    static std::optional<Kept> one;
    return one;
}

// The files whose last decode gave a picture without transparency.
QSet<QString>& covering() {
    static QSet<QString> paths;
    return paths;
}

// Transparency is judged by the pixel format, not by looking at pixels. A null picture from a
// failed decode removes the path, so an earlier opaque result does not linger.
void noteCovering(const QString& path, const QImage& picture) {
    QMutexLocker lock(&keptLock);
    if (!picture.isNull() && !picture.hasAlphaChannel()) covering().insert(path);
    else covering().remove(path);
}

std::optional<QImage> takeKept(const QString& path, const QSize& shownAt) {
    QMutexLocker lock(&keptLock);
    std::optional<Kept>& held = kept();
    // Compared is the size a fresh decode would produce, not the size asked for, so different
    // requests that decode alike can both take it. On a mismatch the picture stays kept.
    if (!held || held->path != path || SavedPictures::decodeSize(held->original, shownAt) != held->picture.size()) return std::nullopt;
    QImage picture = std::move(held->picture);
    held.reset();
    return picture;
}

class AdPictureProvider : public QQuickImageProvider {
public:
    AdPictureProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override {
        const QString path = SavedPictures::pathOf(id);
        QImage picture;
        if (std::optional<QImage> handed = takeKept(path, requestedSize)) {
            picture = std::move(*handed);
        } else {
            // takeKept() has released the lock by now, so covers() and handOver() do not wait for
            // a decode.
            SavedPictures::Decoded decoded = SavedPictures::decode(path, requestedSize);
            if (!decoded.error.isEmpty()) qWarning("Advertisement picture %s not shown: %s", qPrintable(path), qPrintable(decoded.error));
            picture = std::move(decoded.picture);
        }
        noteCovering(path, picture);
        if (size) *size = picture.size();
        return picture;
    }
};

}  // namespace

QUrl AdPictures::address(const QString& savedPath) {
    return QUrl(QStringLiteral("image://%1/%2").arg(providerId, SavedPictures::idOf(savedPath)));
}

void AdPictures::handOver(const QString& path, const QImage& picture, const QSize& original) {
    QMutexLocker lock(&keptLock);
    kept() = Kept{path, picture, original};
}

bool AdPictures::covers(const QString& path) {
    QMutexLocker lock(&keptLock);
    return covering().contains(path);
}

bool AdPictures::holds(const QString& path) {
    QMutexLocker lock(&keptLock);
    return kept() && kept()->path == path;
}

void AdPictures::provideTo(QQmlEngine* engine) {
    // The engine owns the provider once it is added.
    if (engine && !engine->imageProvider(providerId)) engine->addImageProvider(providerId, new AdPictureProvider);
}
