#pragma once

#include "CloudDouble.h"
#include "InMemorySecureStorage.h"
#include "RecordingLogService.h"
#include "RegistryGuard.h"
#include "ScratchFolders.h"
#include "core/GVariables.h"
#include "core/SPService.h"
#include "backend/MediaServices.h"
#include "db/DatabaseHelper.h"
#include "util/AppError.h"
#include "util/WaitForTask.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// One case's world: a fresh registry, preferences and kiosk.ini in scratch folders, a
// recording log, secure records in memory, the local cache and the media folder in a scratch
// documents folder, and the cloud double with the fixture account, which the kiosk's settings
// point at. The account id 42 is stored unless a case says otherwise.
struct CloudFixture {
    ScratchFolders folders;
    RegistryGuard guard;
    QTemporaryDir documents;
    RecordingLogService* log = nullptr;
    InMemorySecureStorage* secure = nullptr;
    MediaServices* media = nullptr;
    CloudDouble cloud;

    explicit CloudFixture(bool storeAccount = true) {
        cloud.listen();
        cloud.loadFixture();
        cloud.configureKiosk();
        auto recording = std::make_unique<RecordingLogService>();
        log = recording.get();
        GVariables::install<LogService>(std::move(recording));
        auto storage = std::make_unique<InMemorySecureStorage>();
        secure = storage.get();
        GVariables::install<SecureStorage>(std::move(storage));
        GVariables::install<DatabaseHelper>(std::make_unique<DatabaseHelper>(documents.path()));
        auto mediaServices = std::make_unique<MediaServices>(documents.path());
        media = mediaServices.get();
        GVariables::install<MediaServices>(std::move(mediaServices));
        waitForTask(GVariables::spService().init());
        if (storeAccount) waitForTask(GVariables::spService().setMasterUserId(cloud.accountId));
    }
    ~CloudFixture() { cloud.clearKioskConfiguration(); }

    QString mediaFolder() const { return QDir(documents.path()).filePath(QStringLiteral("Plomet Media")); }
    QString mediaFile(const QString& name) const { return mediaFolder() + QLatin1Char('/') + name; }
    QByteArray fileBytes(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeFile(const QString& path, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    DatabaseHelper& db() const { return GVariables::dbHelper(); }
};

// Runs the task to its end; the failure's text, or empty when it succeeded.
template <typename T>
QString failureOf(QCoro::Task<T> task) {
    try {
        waitForTask(std::move(task));
    } catch (const std::exception& e) {
        const QString text = AppError::textOf(e);
        return text.isEmpty() ? QStringLiteral("(empty error)") : text;
    }
    return {};
}
