/*
 * Delivers timed presses to a window along one of two paths, fixed in the constructor: a private X
 * connection when the platform is xcb and XTest is present, otherwise QTest events fired by
 * single-shot timers. Each tap joins the previous sender thread first, so no two threads send at
 * once, and the destructor joins before it disconnects. The atomic m_done carries the end of a tap
 * from the sender to the test.
 */
#include "ScreenFinger.h"

#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

ScreenFinger::ScreenFinger(QQuickWindow* window) : m_window(window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    // A connection of the finger's own: its input reaches the window through the server, as a
    // device's does, never through the kiosk's own connection.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect hands back an object even when it fails, and that too must be released with
    // xcb_disconnect.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection, &xcb_test_id);
    if (!xtest || !xtest->present) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
}

ScreenFinger::~ScreenFinger() {
    joinSender();
    if (m_connection) xcb_disconnect(m_connection);
}

void ScreenFinger::joinSender() {
    if (m_sender.joinable()) m_sender.join();
}

void ScreenFinger::tap(QPointF at, const QList<int>& pressesAtMs, int holdMs) {
    joinSender();
    if (!m_window || pressesAtMs.isEmpty()) return;
    m_done = false;
    if (!m_connection) {
        // Offscreen: from the event loop, in time order.
        const QPoint point = at.toPoint();
        const QPointer<QQuickWindow> window = m_window;
        // The times may come unordered: for 300, 0, 150 and a hold of 40, the release at 340 sets
        // m_done.
        const int last = *std::max_element(pressesAtMs.cbegin(), pressesAtMs.cend());
        for (const int pressAt : pressesAtMs) {
            QTimer::singleShot(pressAt, window, [window, point] { QTest::mousePress(window, Qt::LeftButton, {}, point); });
            QTimer::singleShot(pressAt + holdMs, window, [this, window, point, lifted = pressAt == last] {
                QTest::mouseRelease(window, Qt::LeftButton, {}, point);
                if (lifted) m_done = true;
            });
        }
        return;
    }
    // Mapped here because the sender thread must not touch the window; it gets plain copies.
    const QPoint onScreen = m_window->mapToGlobal(at).toPoint();
    xcb_connection_t* connection = m_connection;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    m_sender = std::thread([this, connection, root, onScreen, pressesAtMs, holdMs] {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        // Each request reaches the server before the clock goes on: a round trip after it.
        const auto send = [connection](uint8_t type, uint8_t detail, xcb_window_t window, int16_t x, int16_t y) {
            xcb_test_fake_input(connection, type, detail, XCB_CURRENT_TIME, window, x, y, XCB_NONE);
            free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        };
        send(XCB_MOTION_NOTIFY, 0, root, int16_t(onScreen.x()), int16_t(onScreen.y()));
        QList<int> times = pressesAtMs;
        std::sort(times.begin(), times.end());
        // Presses and releases never overlap: with times 0 and 30 and a hold of 40, the second
        // press waits for the release at 40 and is lifted at 70.
        for (const int pressAt : times) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(pressAt));
            send(XCB_BUTTON_PRESS, 1, XCB_NONE, 0, 0);
            std::this_thread::sleep_until(start + std::chrono::milliseconds(pressAt + holdMs));
            send(XCB_BUTTON_RELEASE, 1, XCB_NONE, 0, 0);
        }
        m_done = true;
    });
}
