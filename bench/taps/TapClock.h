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
    // Of the last tap waited for: the frames drawn from the press up to the one that showed
    // its outcome, that one included, and the interface thread's processor time from the press
    // until that frame's scene was taken, in milliseconds. A first use that costs more shows
    // in the second; one that only waited longer for its frame, in neither. The third is the
    // processor time of the thread that drew that frame, from its synchronisation to its swap:
    // a first use that draws more (new glyphs, textures, shaders) shows there.
    int frames() const { return m_framesShown; }
    double interfaceWorkMs() const { return m_workMs; }
    double drawingWorkMs() const { return m_renderWorkMs; }

private:
    KioskRig& m_kiosk;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_beforeFrame, m_synchronising, m_swapped;
    QElapsedTimer m_clock;
    std::function<bool()> m_shown;
    std::atomic<bool> m_pressed{false};
    qint64 m_pressNs = 0;
    double m_workAtPressMs = 0;
    double m_workMs = -1;
    double m_renderWorkMs = -1;
    int m_framesShown = 0;
    // Shared with the render thread.
    std::atomic<bool> m_inScene{false};
    std::atomic<bool> m_synchronised{false};
    std::atomic<qint64> m_drawnNs{-1};
    std::atomic<int> m_framesSincePress{0};
    std::atomic<double> m_workInSceneMs{-1};
    // Written and read on the drawing thread only, then read after the frame is swapped.
    double m_renderAtSyncMs = 0;
    std::atomic<double> m_renderWorkInFrameMs{-1};
};
