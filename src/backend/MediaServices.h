#pragma once

#include "db/OrderTagPictures.h"
#include "models/CategoryModel.h"
#include "models/GeneralSettingsModel.h"
#include "models/HomeAdsResponseModel.h"
#include "models/KioskThemeSettingsModel.h"
#include "models/OrderTagModel.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

// Turns the media-store paths of the synchronised records into files of the media folder
// ("Plomet Media" in the documents folder): each record gets its local path, and, unless
// media are skipped, the file is downloaded to it. A file is replaced only by a download
// that succeeded; nothing is ever deleted.
class MediaServices : public OrderTagPictures {
public:
    // An empty folder means the user's documents folder (tests pass a scratch one).
    explicit MediaServices(QString documentsFolder = {});

    // Progress kinds.
    static inline const QString homeAdsKind = QStringLiteral("kioskHomeAds");
    static inline const QString categoryKind = QStringLiteral("categoryAndProducts");
    static inline const QString orderTagsKind = QStringLiteral("orderTagsMedia");
    static inline const QString themeKind = QStringLiteral("kioskTheme");
    static inline const QString logoKind = QStringLiteral("generalSettingsMedia");

    // The batches: every taken picture gets its local path; with media a few downloads run side
    // by side (downloadsAtOnce) and the batch fails, once all have ended, when one of them failed. A path ending
    // with "/" names the file "image". With media, a name that could leave the media folder
    // refuses the whole batch before anything is fetched; without media that picture only gets
    // no local path.
    virtual QCoro::Task<HomeAdsResponseModel> downloadMediasAndGetInfo(HomeAdsResponseModel ads, bool withMedia);
    virtual QCoro::Task<QList<CategoryModel>> downloadMediasForCategories(QList<CategoryModel> categories, bool withMedia);
    QCoro::Task<QList<OrderTagModel>> downloadMediasForOrderTags(QList<OrderTagModel> orderTags, bool withMedia) override;
    // One picture each: the field takes the local path when the file was written or media are skipped.
    virtual QCoro::Task<KioskThemeSettingsModel> downloadKioskThemeMedia(KioskThemeSettingsModel theme, bool withMedia);
    virtual QCoro::Task<GeneralSettingsModel> downloadGeneralSettingsMedia(GeneralSettingsModel settings, bool withMedia);

    // true: the file was written; false: the store answered with another status below 500
    // (nothing written; a redirect is not followed). A status of 500 or more, a broken
    // connection, a reply shorter than its announced length, a picture that does not decode (a
    // video is not decoded), a time-out or a file that cannot be written fails (logged
    // "Download Media ") and leaves the earlier file as it was.
    virtual QCoro::Task<std::optional<bool>> downloadMedia(QString kind, QString localPath, QString url);

    // The local path of a file name under the media folder (it may hold folders: "menu/a.png");
    // creates the folder when it is missing.
    QCoro::Task<QString> _getSavePath(QString fileName);
    QString mediaFolder() const;

    // Counts one received file of the kind against its media count in the settings state.
    void showDownloadProgress(qint64 totalBytes, const QString& kind);

    // One synchronisation's downloads, for as long as it lives: a picture the run has already
    // fetched (the same address into the same file, as the pictures of options that many
    // products share) is not fetched again by a batch; it counts in the progress as it counted
    // the first time. The media folder is looked up, and each of its folders made, once a run.
    class Run {
    public:
        explicit Run(MediaServices& media);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        MediaServices& m_media;
    };

    // One download may take this long before it counts as failed.
    std::chrono::milliseconds downloadTimeOut;
    // How many downloads of a batch run at the same time.
    int downloadsAtOnce = 8;

private:
    struct Picture;
    struct DownloadQueue;
    struct Fetched {
        bool written = false;
        qint64 countedBytes = -1;  // the total counted in the progress; -1: not counted
    };
    QCoro::Task<Fetched> fetch(QString kind, QString localPath, QString url);
    // Takes the queue's next picture until none is left.
    QCoro::Task<void> drain(DownloadQueue& queue);
    // The local path of a picture path, or none (without media) for a refused name.
    QCoro::Task<std::optional<QString>> localPathOf(QString storagePath, bool withMedia);
    QCoro::Task<void> runBatch(std::vector<Picture> pictures, bool withMedia, QString kind, QString failureText);
    QCoro::Task<std::optional<QString>> singlePicture(std::optional<QString> path, bool withMedia, QString kind);

    QString m_documentsFolder;
    int m_runs = 0;
    std::optional<QHash<QString, Fetched>> m_fetchedInRun;  // by address and local path
    // Asking the system for the documents folder, and for a folder on disk, took a tenth of a
    // large setup's interface thread: thousands of option pictures each asked again.
    std::optional<QString> m_mediaFolderInRun;
    QSet<QString> m_foldersMadeInRun;
};
