#pragma once

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QTemporaryDir>
#include <QtGlobal>

// Points the app data and config folders (preferences, kiosk.ini) at a throw-away folder for
// as long as it lives, so a test never reads or writes the user's own files.
class ScratchFolders {
public:
    ScratchFolders() {
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            const QString folder = m_dir.filePath(QString::fromLatin1(name));
            QDir().mkpath(folder);
            qputenv(name, folder.toLocal8Bit());
        }
    }
    ~ScratchFolders() {
        for (const Saved& s : m_saved) {
            if (s.wasSet) qputenv(s.name, s.value);
            else qunsetenv(s.name);
        }
    }
    ScratchFolders(const ScratchFolders&) = delete;
    ScratchFolders& operator=(const ScratchFolders&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    QTemporaryDir m_dir;
    QList<Saved> m_saved;
};

// The secure-record tests need the private keyring that scripts/test starts; outside it they
// would write into the user's own keyring, so they are skipped.
inline bool privateKeyringRunning() { return qEnvironmentVariableIsSet("KIOSK_TEST_PRIVATE_KEYRING"); }
#define REQUIRE_PRIVATE_KEYRING()                                                           \
    do {                                                                                    \
        if (!privateKeyringRunning()) QSKIP("needs the private keyring of scripts/test");   \
    } while (false)
