/*
 * Owns at most one child process: start() ends the previous one first, and stop() or the
 * destructor ends the current one. Detached programs are not tracked.
 */
#include "platform/ProcessLauncher.h"

#include <QProcess>

namespace {
constexpr int kStartWaitMs = 5000;
constexpr int kStopWaitMs = 3000;
}  // namespace

ProcessLauncher::ProcessLauncher() = default;

ProcessLauncher::~ProcessLauncher() { stop(); }

bool ProcessLauncher::start(const QString& program, const QStringList& arguments) {
    stop();
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(program);
    m_process->setArguments(arguments);
    m_process->start();
    // Blocks for up to five seconds; on failure the process object is dropped, so isRunning()
    // stays false.
    if (m_process->waitForStarted(kStartWaitMs)) return true;
    m_process.reset();
    return false;
}

bool ProcessLauncher::startDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

void ProcessLauncher::stop() {
    if (!m_process) return;
    if (m_process->state() != QProcess::NotRunning) {
        // The program is asked to end first and killed only after three seconds, so stop() can
        // block for about six.
        m_process->terminate();
        if (!m_process->waitForFinished(kStopWaitMs)) {
            m_process->kill();
            m_process->waitForFinished(kStopWaitMs);
        }
    }
    m_process.reset();
}

bool ProcessLauncher::isRunning() const { return m_process && m_process->state() != QProcess::NotRunning; }
