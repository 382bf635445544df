#include "ui/SavedPictures.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QRunnable>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <QWaitCondition>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {

const QString providerId = QStringLiteral("saved");
const QString firstFrameProviderId = QStringLiteral("saved-first-frame");

// A new list to decode ahead mostly comes with a tap (a line added, an order started) whose
// outcome the renderer is drawing meanwhile; Mesa's software renderer draws on every core, and
// a decode beside it held its first frame up by some 10 ms.
constexpr int aheadPauseMs = 300;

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

// Under the lock: the same once the pause after a tap is over, unless the lists changed again
// meanwhile (that change starts its own pause). Asked on the interface thread.
void startAheadAfterPauseLocked(Alike& pictures) {
    if (!pictures.wanted || pictures.running) return;
    auto* app = QCoreApplication::instance();
    if (!app) return startAheadLocked(pictures);
    QTimer::singleShot(aheadPauseMs, app, [generation = pictures.generation] {
        Alike& later = alike();
        QMutexLocker lock(&later.lock);
        if (later.generation == generation) startAheadLocked(later);
    });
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
        qint64 allowed = 0;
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
            allowed = pictures.budget - pictures.aheadBytes;
        }
        // What the decode allocates while it runs counts, not only the picture it leaves.
        PictureDecode::Decoded decoded = PictureDecode::decode(next, size, allowed);
        QImage picture = std::move(decoded.picture);
        QMutexLocker lock(&pictures.lock);
        if (pictures.generation != generation) return;
        if (decoded.overBudget) {
            pictures.running = false;
            return;
        }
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

// A picture its screen shows in its first frame, decoded on the pool while the screen is made.
// Whoever begins it first decodes it: the pool's thread, or the item's request on the
// interface thread when the pool has not come to it (its threads may be decoding ahead).
struct FirstFrameDecode {
    const QString path;
    const QSize size;
    QMutex lock;
    QWaitCondition finished;
    bool begun = false;
    bool done = false;
    SavedPictures::Decoded decoded;

    FirstFrameDecode(QString p, QSize s) : path(std::move(p)), size(s) {}

    // On the pool: nothing where the item's request has begun it already.
    void run() {
        {
            QMutexLocker locked(&lock);
            if (begun) return;
            begun = true;
        }
        finish(SavedPictures::decode(path, size));
    }

    // For the item: the decoded picture, once there.
    SavedPictures::Decoded take() {
        QMutexLocker locked(&lock);
        if (!begun) {
            begun = true;
            locked.unlock();
            finish(SavedPictures::decode(path, size));
            locked.relock();
        }
        while (!done) finished.wait(&lock);
        return decoded;
    }

private:
    void finish(SavedPictures::Decoded result) {
        QMutexLocker locked(&lock);
        decoded = std::move(result);
        done = true;
        finished.wakeAll();
    }
};

// The last few pictures prepared, newest first: a later open of the same screen finds its
// picture without decoding it again (Qt Quick's own cache lets go of it a while after).
struct FirstFramePictures {
    static constexpr int kept = 4;
    QMutex lock;
    QList<std::shared_ptr<FirstFrameDecode>> recent;

    // Under the lock: the one for that file at that size, moved to the front, else none.
    std::shared_ptr<FirstFrameDecode> findLocked(const QString& path, const QSize& size) {
        for (qsizetype i = 0; i < recent.size(); ++i) {
            if (recent.at(i)->path != path || recent.at(i)->size != size) continue;
            recent.move(i, 0);
            return recent.constFirst();
        }
        return nullptr;
    }
    // Under the lock: a new one in front, the oldest beyond the few let go.
    std::shared_ptr<FirstFrameDecode> addLocked(const QString& path, const QSize& size) {
        recent.prepend(std::make_shared<FirstFrameDecode>(path, size));
        while (recent.size() > kept) recent.removeLast();
        return recent.constFirst();
    }
};
FirstFramePictures& firstFramePictures() {
    static FirstFramePictures pictures;
    return pictures;
}

// Asked for by an item loaded synchronously, on the interface thread.
class FirstFramePictureProvider : public QQuickImageProvider {
public:
    FirstFramePictureProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override {
        const QString path = SavedPictures::pathOf(id);
        std::shared_ptr<FirstFrameDecode> decode;
        {
            FirstFramePictures& pictures = firstFramePictures();
            QMutexLocker lock(&pictures.lock);
            decode = pictures.findLocked(path, requestedSize);
            if (!decode) decode = pictures.addLocked(path, requestedSize);
        }
        const SavedPictures::Decoded decoded = decode->take();
        if (!decoded.error.isEmpty()) {
            qWarning("Picture %s not shown: %s", qPrintable(path), qPrintable(decoded.error));
            // Not kept: the next open tries the file again (a sync may have mended it).
            FirstFramePictures& pictures = firstFramePictures();
            QMutexLocker lock(&pictures.lock);
            pictures.recent.removeOne(decode);
        }
        if (size) *size = decoded.picture.size();
        return decoded.picture;
    }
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

QSize SavedPictures::decodeSize(const QSize& original, const QSize& requested) { return PictureDecode::decodeSize(original, requested); }

SavedPictures::Decoded SavedPictures::decode(const QString& path, const QSize& requested) { return PictureDecode::decode(path, requested); }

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
    startAheadAfterPauseLocked(pictures);
}

void SavedPictures::decodeAhead() {
    Alike& pictures = alike();
    QMutexLocker lock(&pictures.lock);
    pictures.wanted = true;
    startAheadAfterPauseLocked(pictures);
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

QUrl SavedPictures::firstFrameAddress(const QString& savedPath, const QSize& size) {
    if (savedPath.isEmpty()) return {};
    FirstFramePictures& pictures = firstFramePictures();
    QMutexLocker lock(&pictures.lock);
    if (!pictures.findLocked(savedPath, size)) {
        std::shared_ptr<FirstFrameDecode> decode = pictures.addLocked(savedPath, size);
        decoders().start([decode] { decode->run(); });
    }
    return QUrl(QStringLiteral("image://%1/%2").arg(firstFrameProviderId, idOf(savedPath)));
}

void SavedPictures::provideTo(QQmlEngine* engine) {
    if (!engine) return;
    if (!engine->imageProvider(providerId)) engine->addImageProvider(providerId, new SavedPictureProvider);
    if (!engine->imageProvider(firstFrameProviderId)) engine->addImageProvider(firstFrameProviderId, new FirstFramePictureProvider);
}
