#pragma once

#include "FixedDeviceNumber.h"
#include "InMemorySecureStorage.h"
#include "RecordingLogService.h"
#include "ScratchFolders.h"
#include "SettingsInEnvironment.h"
#include "core/GVariables.h"
#include "core/SaleJournal.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <list>
#include <memory>
#include <optional>

// One case's registry: fresh when the world is built, cleared again when it goes, and holding
// only the doubles and services the case asked for, so a case reads its collaborators off the
// calls that build its world:
//
//     TestWorld world;
//     world.withScratchFolders().withLog().withSecureStorage().withDatabase();
//
// What is not asked for the registry builds itself on first read, as the kiosk does. The
// registry is cleared before the folders and settings it may point into are taken away.
class TestWorld {
public:
    TestWorld();
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    // Preferences, kiosk.ini and caches in throw-away folders (see ScratchFolders); before
    // anything reads them.
    TestWorld& withScratchFolders();
    // Every event the case's code logs is kept: log().
    TestWorld& withLog();
    // The secure records in memory: secure().
    TestWorld& withSecureStorage();
    // A device number the case can change or take away: device().
    TestWorld& withDeviceNumber();
    // A fresh local cache in a scratch documents folder of its own: documents(). Asked again,
    // the registry's cache is another empty one.
    TestWorld& withDatabase();
    // The sale journal in a file of the case's choosing (kept across worlds: a restart), in place
    // of the one every world starts with in a throw-away folder of its own.
    TestWorld& withSaleJournal(const QString& path);
    // Kiosk settings by key ("cloud/graphqlUrl") as their environment overrides; a later value
    // of a key wins.
    TestWorld& withSettings(const QList<QPair<QString, QString>>& settings);

    // Any other collaborator, in place of what the registry's first read of T would build.
    template <typename T, typename Derived>
    Derived& install(std::unique_ptr<Derived> instance) {
        Derived& installed = *instance;
        GVariables::install<T>(std::move(instance));
        return installed;
    }

    RecordingLogService& log() const;
    InMemorySecureStorage& secure() const;
    FixedDeviceNumber& device() const;
    // The documents folder of the newest withDatabase().
    QString documents() const;
    const ScratchFolders& folders() const;
    SaleJournal& journal() const { return *m_journal; }

private:
    // Declared in the order they are taken away in reverse: documents, settings, folders.
    std::optional<ScratchFolders> m_folders;
    std::optional<SettingsInEnvironment> m_settings;
    std::list<QTemporaryDir> m_documents;
    // Never the user's, nor one that test processes running side by side would share.
    QTemporaryDir m_journalFolder;
    SaleJournal* m_journal = nullptr;
    RecordingLogService* m_log = nullptr;
    InMemorySecureStorage* m_secure = nullptr;
    FixedDeviceNumber* m_device = nullptr;
};
