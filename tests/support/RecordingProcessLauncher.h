#pragma once

#include "platform/ProcessLauncher.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// A launcher that starts nothing: it records what it was asked to start and stop, can
// refuse to start, and can run a test's hook at a start (a double that begins to listen).
class RecordingProcessLauncher : public ProcessLauncher {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };

    bool start(const QString& program, const QStringList& arguments) override {
        starts.append({program, arguments});
        if (!startSucceeds) return false;
        running = true;
        if (onStart) onStart();
        return true;
    }
    bool startDetached(const QString& program, const QStringList& arguments) override {
        detachedStarts.append({program, arguments});
        return startSucceeds;
    }
    void stop() override {
        ++stops;
        if (!stopSucceeds) return;
        running = false;
    }
    bool isRunning() const override { return running; }

    QList<Start> starts;
    QList<Start> detachedStarts;
    int stops = 0;
    bool running = false;
    bool startSucceeds = true;
    bool stopSucceeds = true;
    std::function<void()> onStart;
};
