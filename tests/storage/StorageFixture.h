#pragma once

#include "TestWorld.h"
#include "util/WaitForTask.h"
#include "core/GVariables.h"
#include "core/SPService.h"
#include "core/SecureStorage.h"

#include <QCoreApplication>
#include <QFile>
#include <memory>
#include <qcoro/qcorotask.h>

// A registry with the real secure store under a keyring service of this test run alone (other
// areas' tests share the keyring and run at the same time), and preferences in scratch folders.
struct StorageFixture {
    TestWorld world;
    SecureStorage* secure = nullptr;

    static QString service() { return QStringLiteral("KioskTest-storage-%1").arg(QCoreApplication::applicationPid()); }

    StorageFixture() {
        world.withScratchFolders();
        secure = &world.install<SecureStorage>(std::make_unique<SecureStorage>(service()));
        secure->jobTimeout = std::chrono::seconds(5);
    }
    ~StorageFixture() {
        try {
            SecureStorage leftovers(service());
            leftovers.jobTimeout = std::chrono::seconds(5);
            waitForTask(leftovers.clear());
        } catch (...) {
        }
    }

    SPService& prefs() { return GVariables::spService(); }

    QByteArray preferencesFileText() {
        QFile file(prefs().filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};
