#include "ui/AdPictures.h"

#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <algorithm>
#include <cmath>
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

std::optional<QImage> takeKept(const QString& path, const QSize& shownAt) {
    QMutexLocker lock(&keptLock);
    std::optional<Kept>& held = kept();
    if (!held || held->path != path || AdPictures::coverSize(held->original, shownAt) != held->picture.size()) return std::nullopt;
    QImage picture = std::move(held->picture);
    held.reset();
    return picture;
}

// The id is the path in base64url: a file name may hold anything a URL would change.
QString pathOf(const QString& id) {
    return QString::fromUtf8(QByteArray::fromBase64(id.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

class AdPictureProvider : public QQuickImageProvider {
public:
    AdPictureProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override {
        const QString path = pathOf(id);
        QImage picture;
        if (std::optional<QImage> handed = takeKept(path, requestedSize)) {
            picture = std::move(*handed);
        } else {
            AdPictures::Decoded decoded = AdPictures::decode(path, requestedSize);
            if (!decoded.error.isEmpty()) qWarning("Advertisement picture %s not shown: %s", qPrintable(path), qPrintable(decoded.error));
            picture = std::move(decoded.picture);
        }
        if (size) *size = picture.size();
        return picture;
    }
};

}  // namespace

QUrl AdPictures::address(const QString& savedPath) {
    const QByteArray id = savedPath.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QUrl(QStringLiteral("image://%1/%2").arg(providerId, QString::fromLatin1(id)));
}

QSize AdPictures::coverSize(const QSize& original, const QSize& shownAt) {
    if (original.isEmpty() || shownAt.isEmpty()) return original;
    const double scale = std::max(double(shownAt.width()) / original.width(), double(shownAt.height()) / original.height());
    if (scale >= 1.0) return original;
    return QSize(std::max(1, int(std::lround(original.width() * scale))), std::max(1, int(std::lround(original.height() * scale))));
}

AdPictures::Decoded AdPictures::decode(const QString& path, const QSize& shownAt) {
    Decoded decoded;
    QImageReader reader(path);
    decoded.original = reader.size();
    const QSize scaled = coverSize(decoded.original, shownAt);
    if (scaled != decoded.original) reader.setScaledSize(scaled);
    decoded.picture = reader.read();
    if (decoded.picture.isNull()) {
        const QString why = reader.errorString();
        decoded.error = why.isEmpty() ? QStringLiteral("The picture does not decode") : why;
    } else if (!decoded.original.isValid()) {
        decoded.original = decoded.picture.size();  // a format that tells its size only once read
    }
    return decoded;
}

void AdPictures::handOver(const QString& path, const QImage& picture, const QSize& original) {
    QMutexLocker lock(&keptLock);
    kept() = Kept{path, picture, original};
}

bool AdPictures::holds(const QString& path) {
    QMutexLocker lock(&keptLock);
    return kept() && kept()->path == path;
}

void AdPictures::provideTo(QQmlEngine* engine) {
    if (engine && !engine->imageProvider(providerId)) engine->addImageProvider(providerId, new AdPictureProvider);
}
