#include "taps/TapClock.h"

#include "KioskRig.h"

#include <QQuickWindow>

TapClock::TapClock(KioskRig& kiosk) : m_kiosk(kiosk), m_window(kiosk.window()) {
    m_clock.start();
    m_kiosk.tapping = [this] {
        if (!m_shown || m_pressed) return;
        m_pressed = true;
        m_pressNs = m_clock.nsecsElapsed();
    };
    m_beforeFrame = QObject::connect(m_window, &QQuickWindow::afterAnimating, m_window, [this] {
        if (m_pressed && !m_inScene && m_shown()) m_inScene = true;
    }, Qt::DirectConnection);
    m_synchronising = QObject::connect(m_window, &QQuickWindow::beforeSynchronizing, m_window, [this] {
        if (m_inScene) m_synchronised = true;
    }, Qt::DirectConnection);
    m_swapped = QObject::connect(m_window, &QQuickWindow::frameSwapped, m_window, [this] {
        qint64 none = -1;
        if (m_synchronised) m_drawnNs.compare_exchange_strong(none, m_clock.nsecsElapsed());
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
}

double TapClock::waitMs(int timeoutMs) {
    const bool drawn = KioskRig::settle([this] { return m_drawnNs >= 0; }, timeoutMs);
    const double ms = drawn && m_pressed ? double(m_drawnNs - m_pressNs) / 1e6 : -1;
    m_shown = nullptr;
    return ms;
}
