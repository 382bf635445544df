#pragma once

#include "CloudDouble.h"
#include "TestWorld.h"
#include "core/GVariables.h"
#include "core/SPService.h"
#include "backend/MediaServices.h"
#include "db/DatabaseHelper.h"
#include "util/AppError.h"
#include "util/WaitForTask.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

// One case's world: a fresh registry, preferences and kiosk.ini in scratch folders, a
// recording log, secure records in memory, the local cache and the media folder in a scratch
// documents folder, and the cloud double with the fixture account, which the kiosk's settings
// point at. The account id 42 is stored unless a case says otherwise.
struct CloudFixture {
    TestWorld world;
    RecordingLogService* log = nullptr;
    InMemorySecureStorage* secure = nullptr;
    MediaServices* media = nullptr;
    CloudDouble cloud;

    explicit CloudFixture(bool storeAccount = true) {
        world.withScratchFolders();
        cloud.listen();
        cloud.loadFixture();
        world.withSettings(cloud.kioskSettings()).withLog().withSecureStorage().withDatabase();
        log = &world.log();
        secure = &world.secure();
        media = &world.install<MediaServices>(std::make_unique<MediaServices>(world.documents()));
        waitForTask(GVariables::spService().init());
        if (storeAccount) waitForTask(GVariables::spService().setMasterUserId(cloud.accountId));
    }

    QString mediaFolder() const { return QDir(world.documents()).filePath(QStringLiteral("Plomet Media")); }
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
