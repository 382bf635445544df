#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// The kiosk-demo-peers program run as the demo script runs it: a child process that writes the
// kiosk's settings file ("export NAME='value'" lines) and the receipts into folders of its own.
// It is stopped when this goes.
struct DemoPeersProcess {
    QTemporaryDir folder;
    const QString settingsFile = folder.filePath(QStringLiteral("demo-peers.env"));
    const QString receipts = folder.filePath(QStringLiteral("receipts"));
    QProcess program;
    QMap<QString, QString> settings;  // the variables of the settings file, by name
    QStringList malformed;            // its lines of any other form

    // True once the program serves and its settings were read; `arguments` go to the program
    // too (a large menu takes a while to draw: `timeoutMs` allows for it).
    bool start(const QStringList& arguments = {}, int timeoutMs = TestWait::boundMs) {
        QDir().mkpath(receipts);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(KIOSK_DEMO_PEERS_PROGRAM),
                      QStringList{QStringLiteral("--settings-file"), settingsFile, QStringLiteral("--receipts"), receipts} + arguments);
        if (!program.waitForStarted(TestWait::boundMs)) return false;
        // The file is written whole once the peers listen.
        if (!QTest::qWaitFor([this] { return QFileInfo::exists(settingsFile) || program.state() != QProcess::Running; }, timeoutMs)) return false;
        if (!QFileInfo::exists(settingsFile)) return false;
        settings = read(settingsFile, &malformed);
        return !settings.isEmpty();
    }
    ~DemoPeersProcess() {
        if (program.state() == QProcess::NotRunning) return;
        program.terminate();
        if (!program.waitForFinished(TestWait::boundMs)) program.kill();
        program.waitForFinished(3000);
    }

    // The file read as the script's shell reads it: a quote inside a value is written '\''.
    static QMap<QString, QString> read(const QString& path, QStringList* malformed) {
        QMap<QString, QString> variables;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return variables;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1Char('#'))) continue;
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            const QString name = line.mid(7, equals - 7);
            QString rest = line.mid(equals + 1);
            QString value;
            bool ok = line.startsWith(QLatin1String("export KIOSK_")) && !name.contains(QLatin1Char(' ')) && rest.startsWith(QLatin1Char('\''));
            while (ok && rest.startsWith(QLatin1Char('\''))) {
                const qsizetype close = rest.indexOf(QLatin1Char('\''), 1);
                ok = close > 0;
                value += rest.mid(1, close - 1);
                rest = rest.mid(close + 1);
                if (rest.startsWith(QLatin1String("\\'"))) {
                    value += QLatin1Char('\'');
                    rest = rest.mid(2);
                }
            }
            if (ok && rest.isEmpty())
                variables.insert(name, value);
            else if (malformed)
                *malformed << line;
        }
        return variables;
    }
};
