/*
 * Follows one tap through four callbacks: the press, the end of a frame's animations, the start of
 * its synchronisation and its swap. Each stage needs the flag set by the one before, so a swap
 * counts only if the outcome was in the scene before that frame was synchronised. Call expect()
 * before the tap and waitMs() after it.
 */
#include "taps/TapClock.h"

#include "KioskRig.h"

#include <QQuickWindow>
#include <ctime>

namespace {

// The calling thread's processor time in milliseconds.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

}  // namespace

TapClock::TapClock(KioskRig& kiosk) : m_kiosk(kiosk), m_window(kiosk.window()) {
    m_clock.start();
    m_kiosk.tapping = [this] {
        // Only the first press after expect() starts the timing; a tap nobody expects changes
        // nothing.
        if (!m_shown || m_pressed) return;
        m_pressed = true;
        m_pressNs = m_clock.nsecsElapsed();
        m_workAtPressMs = threadCpuMs();
    };
    m_beforeFrame = QObject::connect(m_window, &QQuickWindow::afterAnimating, m_window, [this] {
        if (m_pressed && !m_inScene && m_shown()) {
            m_workInSceneMs = threadCpuMs() - m_workAtPressMs;
            m_inScene = true;
        }
    }, Qt::DirectConnection);
    // Direct connections run in the emitting thread, so threadCpuMs() reads the drawing thread's
    // own clock here.
    m_synchronising = QObject::connect(m_window, &QQuickWindow::beforeSynchronizing, m_window, [this] {
        if (m_inScene && !m_synchronised) {
            m_renderAtSyncMs = threadCpuMs();
            m_synchronised = true;
        }
    }, Qt::DirectConnection);
    m_swapped = QObject::connect(m_window, &QQuickWindow::frameSwapped, m_window, [this] {
        qint64 none = -1;
        // Counted before m_drawnNs is set, so the frame that shows the outcome is included.
        if (m_pressed && m_drawnNs < 0) ++m_framesSincePress;
        if (m_synchronised && m_drawnNs.compare_exchange_strong(none, m_clock.nsecsElapsed()))
            m_renderWorkInFrameMs = threadCpuMs() - m_renderAtSyncMs;
    }, Qt::DirectConnection);
}

TapClock::~TapClock() {
    m_kiosk.tapping = nullptr;
    QObject::disconnect(m_beforeFrame);
    QObject::disconnect(m_synchronising);
    QObject::disconnect(m_swapped);
}

void TapClock::expect(std::function<bool()> shown) {
    m_shown = std::move(shown);
    m_pressed = false;
    m_inScene = false;
    m_synchronised = false;
    m_drawnNs = -1;
    m_framesSincePress = 0;
    m_workInSceneMs = -1;
    m_renderWorkInFrameMs = -1;
}

double TapClock::waitMs(int timeoutMs) {
    const bool drawn = KioskRig::settle([this] { return m_drawnNs >= 0; }, timeoutMs);
    // A press at 5,000,000 ns and a swap at 38,000,000 ns give 33 ms.
    const double ms = drawn && m_pressed ? double(m_drawnNs - m_pressNs) / 1e6 : -1;
    m_framesShown = m_framesSincePress;
    m_workMs = m_workInSceneMs;
    m_renderWorkMs = m_renderWorkInFrameMs;
    m_shown = nullptr;
    return ms;
}
