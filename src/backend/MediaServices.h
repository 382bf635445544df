#pragma once

#include "models/CategoryModel.h"
#include "models/GeneralSettingsModel.h"
#include "models/HomeAdsResponseModel.h"
#include "models/KioskThemeSettingsModel.h"
#include "models/OrderTagModel.h"

#include <QList>
#include <QString>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

// Turns the media-store paths of the synchronised records into files of the media folder
// ("Plomet Media" in the documents folder): each record gets its local path, and, unless
// media are skipped, the file is downloaded to it. A file is replaced only by a download
// that succeeded; nothing is ever deleted.
class MediaServices {
public:
    // An empty folder means the user's documents folder (tests pass a scratch one).
    explicit MediaServices(QString documentsFolder = {});
    virtual ~MediaServices() = default;

    // Progress kinds.
    static inline const QString homeAdsKind = QStringLiteral("kioskHomeAds");
    static inline const QString categoryKind = QStringLiteral("categoryAndProducts");
    static inline const QString orderTagsKind = QStringLiteral("orderTagsMedia");
    static inline const QString themeKind = QStringLiteral("kioskTheme");
    static inline const QString logoKind = QStringLiteral("generalSettingsMedia");

    // The batches: every taken picture gets its local path; with media the downloads run side
    // by side and the batch fails, once all have ended, when one of them failed. A path ending
    // with "/" names the file "image". With media, a name that could leave the media folder
    // refuses the whole batch before anything is fetched; without media that picture only gets
    // no local path.
    virtual QCoro::Task<HomeAdsResponseModel> downloadMediasAndGetInfo(HomeAdsResponseModel ads, bool withMedia);
    virtual QCoro::Task<QList<CategoryModel>> downloadMediasForCategories(QList<CategoryModel> categories, bool withMedia);
    virtual QCoro::Task<QList<OrderTagModel>> downloadMediasForOrderTags(QList<OrderTagModel> orderTags, bool withMedia);
    // One picture each: the field takes the local path when the file was written or media are skipped.
    virtual QCoro::Task<KioskThemeSettingsModel> downloadKioskThemeMedia(KioskThemeSettingsModel theme, bool withMedia);
    virtual QCoro::Task<GeneralSettingsModel> downloadGeneralSettingsMedia(GeneralSettingsModel settings, bool withMedia);

    // true: the file was written; false: the store answered with another status below 500
    // (nothing written; a redirect is not followed). A status of 500 or more, a broken
    // connection, a reply shorter than its announced length, a time-out or a file that cannot be
    // written fails (logged "Download Media ") and leaves the earlier file as it was.
    virtual QCoro::Task<std::optional<bool>> downloadMedia(QString kind, QString localPath, QString url);

    // The local path of a file name; creates the media folder when it is missing.
    QCoro::Task<QString> _getSavePath(QString fileName);
    QString mediaFolder() const;

    // Counts one received file of the kind against its media count in the settings state.
    void showDownloadProgress(qint64 totalBytes, const QString& kind);

    // One download may take this long before it counts as failed.
    std::chrono::milliseconds downloadTimeOut;

private:
    struct Picture;
    // The local path of a picture path, or none (without media) for a refused name.
    QCoro::Task<std::optional<QString>> localPathOf(QString storagePath, bool withMedia);
    QCoro::Task<void> runBatch(std::vector<Picture> pictures, bool withMedia, QString kind, QString failureText);
    QCoro::Task<std::optional<QString>> singlePicture(std::optional<QString> path, bool withMedia, QString kind);

    QString m_documentsFolder;
};
