#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QProcess;

// Starts the helper programs the kiosk depends on (the payment gateway, the updater). The
// program path is always built by the caller from settings and the executable's folder, never
// from outside input; arguments are passed as a list, never through a shell.
class ProcessLauncher {
public:
    ProcessLauncher();
    virtual ~ProcessLauncher();

    // Starts a program that this run owns and stops with stop(); false when it could not start.
    virtual bool start(const QString& program, const QStringList& arguments);
    // Starts a program that outlives the kiosk (it is not stopped by stop()).
    virtual bool startDetached(const QString& program, const QStringList& arguments);
    // Ends the program started by start(); does nothing when none runs.
    virtual void stop();
    virtual bool isRunning() const;

private:
    std::unique_ptr<QProcess> m_process;
};
