#include "util/ReplyDeadline.h"
#include "backend/MediaServices.h"

#include "core/GVariables.h"
#include "core/KioskConfig.h"
#include "core/LoggedOnFailure.h"
#include "core/MyHttpOverrides.h"
#include "state/SettingProvider.h"
#include "util/AppError.h"
#include "state/Converter.h"
#include "util/AtomicFileWrite.h"
#include "util/OffThread.h"
#include "util/PictureEnd.h"
#include "util/PortableFileName.h"
#include "util/VideoFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <qcoro/qcoronetworkreply.h>

struct MediaServices::Picture {
    QString storagePath;
    QString localPath;
};

namespace {

// An empty picture path names no picture.
bool named(const std::optional<QString>& path) { return path && !path->isEmpty(); }

// What became of a whole reply's bytes.
enum class Stored { Written, NotAPicture, NotWritten };

struct StoreOutcome {
    Stored stored = Stored::NotWritten;
    QString error;  // why the file could not be written
};

bool decodes(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    QImageReader reader(&buffer);
    return !reader.read().isNull();
}

// A PNG or JPEG whose framing reaches its end is whole without decoding it: decoding every
// picture only to look at it took more than half the processor time of a 2,400-product setup.
bool whole(const QByteArray& bytes) {
    switch (pictureEnd(bytes)) {
    case PictureEnd::Whole:
        return true;
    case PictureEnd::CutOff:
        return false;
    case PictureEnd::Unknown:
        break;
    }
    return decodes(bytes);
}

// A picture counts only when it is whole: a file cut off anywhere on its way does not.
// Videos (advertisements may be videos) are taken as they come. Written beside the old file
// and renamed over it once on disk: a failed write keeps the earlier picture.
StoreOutcome store(const QString& localPath, const QByteArray& bytes) {
    if (!isVideoExtension(QFileInfo(localPath).suffix()) && !whole(bytes)) return {Stored::NotAPicture, {}};
    if (const std::optional<QString> failure = AtomicFileWrite::replace(localPath, bytes)) return {Stored::NotWritten, *failure};
    return {Stored::Written, {}};
}

// Checking the bytes and the wait for the disk are most of a large menu's setup: they run on a pool
// thread, so the other downloads and the window go on meanwhile.
QCoro::Task<StoreOutcome> storedAside(QString localPath, QByteArray bytes) {
    std::function<StoreOutcome()> work = [localPath, bytes] {
        StoreOutcome outcome;
        try {
            outcome = store(localPath, bytes);
        } catch (const std::exception& e) {
            outcome.error = QString::fromLocal8Bit(e.what());
        }
        return outcome;
    };
    co_return co_await offThread(std::move(work));  // named: see offThread
}

// Where a picture path's file goes under the media folder: the path's own folders and file
// name, so that two pictures in different storage folders never share one file; "image" names
// the file of a path that ends with "/". A piece that could leave the media folder, or that
// another system would read as another name, fails.
QString localNameOf(const QString& storagePath) {
    QStringList pieces = storagePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString name = QStringLiteral("image");
    if (!storagePath.section(QLatin1Char('/'), -1).isEmpty()) {
        name = *GVariables::converter().getFileNameFromFilePath(storagePath);
        pieces.removeLast();
    }
    for (const QString& folder : pieces)
        if (!isPortableFileName(folder))
            throw AppError(QStringLiteral("\"%1\" does not name a usable folder").arg(storagePath));
    pieces << name;
    return pieces.join(QLatin1Char('/'));
}

}  // namespace

MediaServices::MediaServices(QString documentsFolder)
    : downloadTimeOut(KioskConfig::seconds(KioskSetting::MediaDownloadTimeoutSeconds)),
      m_documentsFolder(std::move(documentsFolder)) {}

QString MediaServices::mediaFolder() const {
    QString folder = m_documentsFolder;
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) throw AppError(QStringLiteral("The documents folder is not available"));
    return QDir(folder).filePath(QStringLiteral("Plomet Media"));
}

QCoro::Task<QString> MediaServices::_getSavePath(QString fileName) {
    const bool inRun = m_runs > 0;
    if (inRun && !m_mediaFolderInRun) m_mediaFolderInRun = mediaFolder();
    const QString path = (inRun ? *m_mediaFolderInRun : mediaFolder()) + QLatin1Char('/') + fileName;
    const QString folder = QFileInfo(path).absolutePath();
    if (inRun && m_foldersMadeInRun.contains(folder)) co_return path;
    if (!QDir().mkpath(folder)) throw AppError(QStringLiteral("The media folder \"%1\" cannot be created").arg(folder));
    if (inRun) m_foldersMadeInRun.insert(folder);
    co_return path;
}

QCoro::Task<std::optional<QString>> MediaServices::localPathOf(QString storagePath, bool withMedia) {
    QString name;
    bool refused = false;
    try {
        name = localNameOf(storagePath);
    } catch (const AppError&) {
        // Without media nothing is written, so an unusable name costs only this picture.
        if (withMedia) throw;
        refused = true;
    }
    if (refused) co_return std::nullopt;
    co_return co_await _getSavePath(name);
}

QCoro::Task<std::optional<bool>> MediaServices::downloadMedia(QString kind, QString localPath, QString url) {
    co_return (co_await fetch(std::move(kind), std::move(localPath), std::move(url))).written;
}

QCoro::Task<MediaServices::Fetched> MediaServices::fetch(QString kind, QString localPath, QString url) {
    bool written = false;
    auto countedBytes = std::make_shared<qint64>(-1);
    co_await loggedOnFailure(QStringLiteral("Download Media "), [&]() -> QCoro::Task<void> {
        QNetworkRequest request{QUrl(url)};
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setTransferTimeout(0);
        std::unique_ptr<QNetworkReply> reply(MyHttpOverrides::client().get(request));
        // Counted once, when the last byte of a file of known length arrived (Qt reports a
        // length of its own at the end when the store sent none).
        QNetworkReply* watched = reply.get();
        QObject::connect(watched, &QNetworkReply::downloadProgress, watched, [this, kind, watched, countedBytes](qint64 received, qint64 total) {
            if (*countedBytes >= 0 || !watched->header(QNetworkRequest::ContentLengthHeader).isValid()) return;
            if (total != -1 && received == total) {
                *countedBytes = total;
                showDownloadProgress(total, kind);
            }
        });
        const bool finished = co_await finishedWithin(reply.get(), downloadTimeOut);
        if (!finished) throw AppError(QStringLiteral("TimeoutException: no picture from %1 within %2 s").arg(url).arg(downloadTimeOut.count() / 1000.0));
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) throw AppError(QStringLiteral("%1: %2").arg(url, reply->errorString()));
        if (status.toInt() >= 500) throw AppError(QStringLiteral("The media store answered %1 for %2").arg(status.toInt()).arg(url));
        if (status.toInt() == 200) {
            // Only a whole reply is a picture: one that broke off keeps the earlier file.
            if (reply->error() != QNetworkReply::NoError)
                throw AppError(QStringLiteral("The picture from %1 broke off: %2").arg(url, reply->errorString()));
            const QByteArray bytes = reply->readAll();
            const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
            if (announced.isValid() && announced.toLongLong() != bytes.size())
                throw AppError(QStringLiteral("The picture from %1 broke off after %2 of %3 bytes")
                                   .arg(url)
                                   .arg(bytes.size())
                                   .arg(announced.toLongLong()));
            const StoreOutcome outcome = co_await storedAside(localPath, bytes);
            if (outcome.stored == Stored::NotAPicture)
                throw AppError(QStringLiteral("The picture from %1 is not whole: its %2 bytes do not decode as a picture")
                                   .arg(url)
                                   .arg(bytes.size()));
            if (outcome.stored == Stored::NotWritten)
                throw AppError(QStringLiteral("The picture \"%1\" cannot be written: %2").arg(localPath, outcome.error));
            written = true;
        }
    });
    co_return Fetched{written, *countedBytes};
}

void MediaServices::showDownloadProgress(qint64 totalBytes, const QString& kind) {
    SettingProvider& settings = GVariables::settingProvider();
    int count = 0;
    int endMark = 0;
    if (kind == homeAdsKind) {
        count = settings.homeAdsMediaCount();
        endMark = count;
    } else if (kind == categoryKind) {
        count = settings.categoryMediaCount();
        endMark = count - 2;
    } else if (kind == orderTagsKind) {
        count = settings.orderTagMediaCount();
        endMark = count;
    } else {
        return;
    }
    if (totalBytes == -1) return;
    settings.setMediaDownloading();
    settings.setDownloadTotalMediaLength(QString::number(count));
    if (totalBytes != 0 && settings.receivedValue() <= count) {
        settings.addReceivedValue();
        if (settings.receivedValue() == endMark) settings.clearMediaProgress();
    } else {
        settings.writeReceivedValue(0);
        settings.writeDownloadTotalMediaLength(QString());
    }
}

struct MediaServices::DownloadQueue {
    const std::vector<Picture>& pictures;
    const std::vector<QString>& links;
    QString kind;
    std::size_t next = 0;
    bool anyFailed = false;
};

QCoro::Task<void> MediaServices::drain(DownloadQueue& queue) {
    while (queue.next < queue.pictures.size()) {
        const std::size_t i = queue.next++;
        const QString& localPath = queue.pictures[i].localPath;
        const QString key = queue.links[i] + QLatin1Char('\n') + localPath;
        if (m_fetchedInRun) {
            if (const auto known = m_fetchedInRun->constFind(key); known != m_fetchedInRun->constEnd()) {
                // The file is there from earlier in the run; it counts as it counted then.
                if (known->countedBytes >= 0) showDownloadProgress(known->countedBytes, queue.kind);
                continue;
            }
        }
        try {
            const Fetched fetched = co_await fetch(queue.kind, localPath, queue.links[i]);
            if (m_fetchedInRun) m_fetchedInRun->insert(key, fetched);
        } catch (...) {
            // Logged by the download; the batch fails once every picture has had its turn.
            queue.anyFailed = true;
        }
    }
}

MediaServices::Run::Run(MediaServices& media) : m_media(media) {
    if (m_media.m_runs++ == 0) m_media.m_fetchedInRun.emplace();
}

MediaServices::Run::~Run() {
    if (--m_media.m_runs > 0) return;
    m_media.m_fetchedInRun.reset();
    m_media.m_mediaFolderInRun.reset();
    m_media.m_foldersMadeInRun.clear();
}

QCoro::Task<void> MediaServices::runBatch(std::vector<Picture> pictures, bool withMedia, QString kind, QString failureText) {
    if (!withMedia) co_return;
    const Converter& converter = GVariables::converter();
    // Every link first, so that a store that is not configured fails before any download starts.
    std::vector<QString> links;
    links.reserve(pictures.size());
    for (const Picture& picture : pictures) links.push_back(converter.getImageLinkFromPath(picture.storagePath));

    // A few at a time: the store and the disk are kept busy without a connection per picture.
    DownloadQueue queue{pictures, links, kind};
    std::vector<QCoro::Task<void>> workers;
    const std::size_t count = std::min<std::size_t>(std::max(downloadsAtOnce, 1), pictures.size());
    workers.reserve(count);
    for (std::size_t i = 0; i < count; ++i) workers.push_back(drain(queue));
    for (auto& worker : workers) co_await worker;
    if (queue.anyFailed) {
        QString stage = failureText;
        if (kind == homeAdsKind) stage = QStringLiteral("Download  Media Error");
        co_await sendErrorLog(stage, failureText);
        throw AppError(failureText);
    }
}

QCoro::Task<HomeAdsResponseModel> MediaServices::downloadMediasAndGetInfo(HomeAdsResponseModel ads, bool withMedia) {
    if (!ads.ads || ads.ads->isEmpty()) co_return ads;
    std::vector<Picture> pictures;
    for (Ads& ad : *ads.ads) {
        if (!named(ad.filename)) continue;
        const std::optional<QString> local = co_await localPathOf(*ad.filename, withMedia);
        if (!local) continue;
        ad.savedPath = local;
        pictures.push_back({*ad.filename, *local});
    }
    co_await runBatch(std::move(pictures), withMedia, homeAdsKind, QStringLiteral("Download Media Error"));
    co_return ads;
}

QCoro::Task<QList<CategoryModel>> MediaServices::downloadMediasForCategories(QList<CategoryModel> categories, bool withMedia) {
    std::vector<Picture> pictures;
    for (CategoryModel& category : categories) {
        if (named(category.displayPicture)) {
            if (const std::optional<QString> local = co_await localPathOf(*category.displayPicture, withMedia)) {
                category.savedPath = local;
                pictures.push_back({*category.displayPicture, *local});
            }
        }
        if (!category.products) continue;
        for (ProductModel& product : *category.products) {
            if (!named(product.displayPicture)) continue;
            const std::optional<QString> local = co_await localPathOf(*product.displayPicture, withMedia);
            if (!local) continue;
            product.savedPath = local;
            pictures.push_back({*product.displayPicture, *local});
        }
    }
    co_await runBatch(std::move(pictures), withMedia, categoryKind, QStringLiteral("Download Category And Product Media Error"));
    co_return categories;
}

QCoro::Task<QList<OrderTagModel>> MediaServices::downloadMediasForOrderTags(QList<OrderTagModel> orderTags, bool withMedia) {
    std::vector<Picture> pictures;
    for (OrderTagModel& link : orderTags) {
        if (!link.tagGroup || !link.tagGroup->tags || link.tagGroup->tags->isEmpty()) continue;
        for (Tags& tag : *link.tagGroup->tags) {
            if (!named(tag.displayPicture)) continue;
            const QString storagePath = *tag.displayPicture;
            const std::optional<QString> local = co_await localPathOf(storagePath, withMedia);
            if (!local) continue;
            tag.displayPicture = local;
            pictures.push_back({storagePath, *local});
        }
    }
    co_await runBatch(std::move(pictures), withMedia, orderTagsKind, QStringLiteral("Download OrderTags Media Error"));
    co_return orderTags;
}

QCoro::Task<std::optional<QString>> MediaServices::singlePicture(std::optional<QString> path, bool withMedia, QString kind) {
    if (!named(path)) co_return std::nullopt;
    const std::optional<QString> local = co_await localPathOf(*path, withMedia);
    if (!local) co_return std::nullopt;
    std::optional<bool> written = true;
    if (withMedia) written = co_await downloadMedia(kind, *local, GVariables::converter().getImageLinkFromPath(*path));
    if (written == true) co_return local;
    co_return std::nullopt;
}

QCoro::Task<KioskThemeSettingsModel> MediaServices::downloadKioskThemeMedia(KioskThemeSettingsModel theme, bool withMedia) {
    if (!theme.kioskTheme) co_return theme;
    if (const auto local = co_await singlePicture(theme.kioskTheme->backgroundImage, withMedia, themeKind))
        theme.kioskTheme->backgroundImage = local;
    co_return theme;
}

QCoro::Task<GeneralSettingsModel> MediaServices::downloadGeneralSettingsMedia(GeneralSettingsModel settings, bool withMedia) {
    if (const auto local = co_await singlePicture(settings.logo, withMedia, logoKind)) settings.logo = local;
    co_return settings;
}
