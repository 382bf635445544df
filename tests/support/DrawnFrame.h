#pragma once

#include <QQuickWindow>
#include <QTest>
#include <atomic>
#include <memory>

// Waits until the window has drawn a frame that began after this call, so every change made
// before it has been laid out and rendered, as a finger waits for what it sees. A frame already
// under way when it is called may have been synchronised before the change: a second frame,
// asked for once the first is out, is the one that counts. False when none came within the time.
inline bool waitForDrawnFrame(QQuickWindow* window, int timeoutMs = TestWait::boundMs) {
    if (!window) return false;
    // A threaded render loop tells of a swap from its own thread: the count is atomic, and shared
    // so that a swap still being told when the connection goes finds it alive.
    auto swapped = std::make_shared<std::atomic<int>>(0);
    const QMetaObject::Connection counting = QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [swapped] { ++*swapped; }, Qt::DirectConnection);
    bool drawn = true;
    for (int wanted = 1; drawn && wanted <= 2; ++wanted) {
        window->update();
        drawn = QTest::qWaitFor([&] { return swapped->load() >= wanted; }, timeoutMs);
    }
    QObject::disconnect(counting);
    return drawn;
}
