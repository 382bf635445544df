#pragma once

#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>
#include <atomic>
#include <functional>

class KioskRig;
class QQuickWindow;

// Times one tap of the rig's finger: from the press to the end of the first frame drawn once
// what the tap brings about is in the scene (a dialog shown, a line in the basket). What is in
// the scene is asked before each frame is synchronised; the frame is over when it is swapped,
// on the render thread where there is one.
class TapClock {
public:
    explicit TapClock(KioskRig& kiosk);
    ~TapClock();
    TapClock(const TapClock&) = delete;
    TapClock& operator=(const TapClock&) = delete;

    // The next tap is timed until `shown` holds in a drawn frame.
    void expect(std::function<bool()> shown);
    // Waits for that frame: milliseconds from the press, or -1 when none came in time.
    double waitMs(int timeoutMs = 20000);

private:
    KioskRig& m_kiosk;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_beforeFrame, m_synchronising, m_swapped;
    QElapsedTimer m_clock;
    std::function<bool()> m_shown;
    bool m_pressed = false;
    qint64 m_pressNs = 0;
    // Shared with the render thread.
    std::atomic<bool> m_inScene{false};
    std::atomic<bool> m_synchronised{false};
    std::atomic<qint64> m_drawnNs{-1};
};
