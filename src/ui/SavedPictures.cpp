#include "ui/SavedPictures.h"

#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QRunnable>
#include <QSet>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

const QString providerId = QStringLiteral("saved");

// The decodes run on two threads of their own: on every thread of the global pool, each with
// its own heap, the decodes' buffers held some 5 MB more resident memory at the attract screen.
QThreadPool& decoders() {
    static QThreadPool* pool = [] {
        auto* threads = new QThreadPool;
        threads->setMaxThreadCount(2);
        return threads;
    }();
    return *pool;
}

// Pictures shown alike and what was decoded of them ahead.
struct AlikeGroup {
    QString name;
    QStringList paths;  // in the order they are decoded ahead
    QSet<QString> members;
    QSize size;  // as the first of them was asked for
    QSet<QString> asked;  // asked for by an item, or tried ahead
    QHash<QString, QImage> ahead;
};
struct Alike {
    QMutex lock;  // items ask on Qt Quick's loader thread, the decodes run on the pool's
    QList<AlikeGroup> groups;  // decoded ahead in this order
    bool wanted = false;
    bool running = false;
    int generation = 0;
    qsizetype aheadBytes = 0;
    qsizetype budget = 8 * 1024 * 1024;
};
Alike& alike() {
    static Alike pictures;
    return pictures;
}

void decodeAheadOnPool(int generation);

// Under the lock: the decode ahead runs once it is wanted, for the groups whose size is known.
void startAheadLocked(Alike& pictures) {
    if (!pictures.wanted || pictures.running) return;
    pictures.running = true;
    decoders().start([generation = pictures.generation] { decodeAheadOnPool(generation); });
}

// Under the lock: the group's pictures decoded ahead and never asked for go (an item asks for
// them again).
void dropAheadLocked(Alike& pictures, AlikeGroup& group) {
    for (auto it = group.ahead.cbegin(); it != group.ahead.cend(); ++it) {
        group.asked.remove(it.key());
        pictures.aheadBytes -= it->sizeInBytes();
    }
    group.ahead.clear();
}

// One after another, so that the interface's own decodes are not held up.
void decodeAheadOnPool(int generation) {
    Alike& pictures = alike();
    for (;;) {
        QString name, next;
        QSize size;
        {
            QMutexLocker lock(&pictures.lock);
            if (pictures.generation != generation) return;
            for (AlikeGroup& group : pictures.groups) {
                if (!group.size.isValid()) continue;
                for (const QString& path : std::as_const(group.paths)) {
                    if (!group.asked.contains(path)) {
                        next = path;
                        break;
                    }
                }
                if (next.isEmpty()) continue;
                group.asked.insert(next);
                name = group.name;
                size = group.size;
                break;
            }
            if (next.isEmpty() || pictures.aheadBytes >= pictures.budget) {
                pictures.running = false;
                return;
            }
        }
        QImage picture = SavedPictures::decode(next, size).picture;
        QMutexLocker lock(&pictures.lock);
        if (pictures.generation != generation) return;
        if (picture.isNull()) continue;
        for (AlikeGroup& group : pictures.groups) {
            if (group.name != name) continue;
            pictures.aheadBytes += picture.sizeInBytes();
            group.ahead.insert(next, std::move(picture));
            break;
        }
    }
}

// What an item asks for: a picture decoded ahead at that size, given once. The size of the
// pictures shown alike is learnt from the first of them asked for.
std::optional<QImage> takeAhead(const QString& path, const QSize& requested) {
    Alike& pictures = alike();
    QMutexLocker lock(&pictures.lock);
    for (AlikeGroup& group : pictures.groups) {
        if (!group.members.contains(path)) continue;
        if (!group.size.isValid()) {
            group.size = requested;
            if (pictures.wanted) {
                pictures.running = false;
                ++pictures.generation;
                startAheadLocked(pictures);
            }
        }
        group.asked.insert(path);
        if (requested != group.size) return std::nullopt;
        const auto found = group.ahead.constFind(path);
        if (found == group.ahead.constEnd()) return std::nullopt;
        QImage picture = *found;
        pictures.aheadBytes -= picture.sizeInBytes();
        group.ahead.erase(found);
        return picture;
    }
    return std::nullopt;
}

// One picture decoded on a pool thread; Qt Quick takes it once finished() is emitted.
class SavedPictureResponse : public QQuickImageResponse, public QRunnable {
public:
    SavedPictureResponse(QString path, QSize requested) : m_path(std::move(path)), m_requested(requested) { setAutoDelete(false); }

    void run() override {
        if (std::optional<QImage> ahead = takeAhead(m_path, m_requested)) {
            m_picture = std::move(*ahead);
            Q_EMIT finished();
            return;
        }
        SavedPictures::Decoded decoded = SavedPictures::decode(m_path, m_requested);
        if (!decoded.error.isEmpty()) qWarning("Picture %s not shown: %s", qPrintable(m_path), qPrintable(decoded.error));
        m_picture = std::move(decoded.picture);
        m_error = std::move(decoded.error);
        Q_EMIT finished();
    }

    QQuickTextureFactory* textureFactory() const override {
        return m_picture.isNull() ? nullptr : QQuickTextureFactory::textureFactoryForImage(m_picture);
    }
    QString errorString() const override { return m_error; }

private:
    const QString m_path;
    const QSize m_requested;
    QImage m_picture;
    QString m_error;
};

class SavedPictureProvider : public QQuickAsyncImageProvider {
public:
    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override {
        auto* response = new SavedPictureResponse(SavedPictures::pathOf(id), requestedSize);
        // Started once Qt Quick has connected to it: one decoded ahead finishes at once, and its
        // finished() would come before anyone listened, the response never taken nor freed.
        QMetaObject::invokeMethod(response, [response] { decoders().start(response); }, Qt::QueuedConnection);
        return response;
    }
};

}  // namespace

QString SavedPictures::idOf(const QString& savedPath) {
    return QString::fromLatin1(savedPath.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString SavedPictures::pathOf(const QString& id) {
    return QString::fromUtf8(QByteArray::fromBase64(id.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QUrl SavedPictures::address(const QString& savedPath) {
    if (savedPath.isEmpty()) return {};
    return QUrl(QStringLiteral("image://%1/%2").arg(providerId, idOf(savedPath)));
}

QSize SavedPictures::decodeSize(const QSize& original, const QSize& requested) {
    if (original.isEmpty()) return original;
    double scale = 0.0;
    if (requested.width() > 0) scale = double(requested.width()) / original.width();
    if (requested.height() > 0) scale = std::max(scale, double(requested.height()) / original.height());
    if (scale <= 0.0 || scale >= 1.0) return original;
    return QSize(std::max(1, int(std::lround(original.width() * scale))), std::max(1, int(std::lround(original.height() * scale))));
}

SavedPictures::Decoded SavedPictures::decode(const QString& path, const QSize& requested) {
    Decoded decoded;
    QImageReader reader(path);
    decoded.original = reader.size();
    const QSize scaled = decodeSize(decoded.original, requested);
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

void SavedPictures::showAlike(const QString& group, const QStringList& paths) {
    Alike& pictures = alike();
    QMutexLocker lock(&pictures.lock);
    auto found = std::find_if(pictures.groups.begin(), pictures.groups.end(), [&group](const AlikeGroup& g) { return g.name == group; });
    if (found == pictures.groups.end()) found = pictures.groups.insert(pictures.groups.end(), AlikeGroup{.name = group});
    if (found->paths == paths) return;
    // What the new list still holds is kept, decoded or asked for; the rest goes.
    QSet<QString> members(paths.cbegin(), paths.cend());
    for (auto it = found->ahead.begin(); it != found->ahead.end();) {
        if (members.contains(it.key())) {
            ++it;
            continue;
        }
        pictures.aheadBytes -= it->sizeInBytes();
        it = found->ahead.erase(it);
    }
    found->asked.intersect(members);
    found->paths = paths;
    found->members = std::move(members);
    // A decode under way for the old list ends; one for the new list starts if wanted.
    pictures.running = false;
    ++pictures.generation;
    startAheadLocked(pictures);
}

void SavedPictures::decodeAhead() {
    Alike& pictures = alike();
    QMutexLocker lock(&pictures.lock);
    pictures.wanted = true;
    startAheadLocked(pictures);
}

void SavedPictures::dropAhead() {
    Alike& pictures = alike();
    QMutexLocker lock(&pictures.lock);
    pictures.wanted = false;
    pictures.running = false;
    ++pictures.generation;
    for (AlikeGroup& group : pictures.groups) {
        dropAheadLocked(pictures, group);
        group.asked.clear();
    }
}

int SavedPictures::decodedAhead() {
    Alike& pictures = alike();
    QMutexLocker lock(&pictures.lock);
    int count = 0;
    for (const AlikeGroup& group : pictures.groups) count += int(group.ahead.size());
    return count;
}

void SavedPictures::setDecodeAheadBudget(qsizetype bytes) {
    Alike& pictures = alike();
    QMutexLocker lock(&pictures.lock);
    pictures.budget = bytes;
}

bool SavedPictures::waitForDecodes(int timeoutMs) { return decoders().waitForDone(timeoutMs); }

void SavedPictures::provideTo(QQmlEngine* engine) {
    if (engine && !engine->imageProvider(providerId)) engine->addImageProvider(providerId, new SavedPictureProvider);
}
