#pragma once

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>

struct xcb_connection_t;

// A finger on the kiosk's window that taps on its own clock, as a hurried customer does,
// whatever the kiosk's thread is busy with. On X11 its presses and releases are made by the
// X server itself (XTest), sent from a thread of its own over a connection of its own, and
// reach the window as a touch screen's do; offscreen they are QTest's mouse events, sent from
// the event loop (and so only once the kiosk's thread is free, as queued input would be).
class ScreenFinger {
public:
    explicit ScreenFinger(QQuickWindow* window);
    ~ScreenFinger();
    ScreenFinger(const ScreenFinger&) = delete;
    ScreenFinger& operator=(const ScreenFinger&) = delete;

    // Whether the presses go through the X server; false offscreen or without a connection.
    bool throughXServer() const { return m_connection != nullptr; }

    // Taps at the point (window coordinates): one press at each time of pressesAtMs (counted
    // from now), each lifted holdMs later. Returns at once; done() tells when the last
    // release is made.
    void tap(QPointF at, const QList<int>& pressesAtMs, int holdMs = 40);
    bool done() const { return m_done.load(); }

private:
    void joinSender();

    QPointer<QQuickWindow> m_window;
    xcb_connection_t* m_connection = nullptr;
    std::thread m_sender;
    std::atomic<bool> m_done{true};
};
