#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <functional>

class NavigationService;
class QQuickItem;
class QQuickWindow;

// A run for checks only: the kiosk starts as usual and ends itself once a frame showing its
// first page has been drawn, with 0, or with 1 when no such frame is drawn within boundMs.
// When the page is drawn it writes one line to standard output, so a benchmark can time the
// start from outside; holdMs keeps the kiosk running that long before it ends. A page that
// says when its pictures are drawn (a `picturesDrawn` property, as the attract screen has)
// gets a second line on the first frame that shows them.
class StartupSmoke : public QObject {
    Q_OBJECT
public:
    struct Request {
        bool enabled = false;
        int holdMs = 0;
        QString error;  // a malformed option, when there is one
    };
    // "--smoke" (or KIOSK_SMOKE=1 in the environment) and "--smoke-hold-ms <ms>"; other
    // arguments are left alone.
    static Request requested(const QStringList& arguments);

    static constexpr const char* drawnLine = "kiosk smoke: first page drawn";
    static constexpr const char* picturesDrawnLine = "kiosk smoke: page drawn with its pictures";

    // Starts the clock of the start-up; watch() starts the bound.
    explicit StartupSmoke(QObject* parent = nullptr);

    // Watches every frame of the window for the top route of the stack.
    void watch(QQuickWindow* window, NavigationService* navigator);

    // Before each frame is synchronised (GUI thread): is the top route's page in the scene?
    void onBeforeFrame();
    // Nothing was drawn in time.
    void onBoundElapsed();

    // The top page, once it says its pictures are drawn; null before.
    QQuickItem* shownTopPageWithPictures() const;
    // The item the screen of the top route was built into, shown and of some size; null while there is none.
    QQuickItem* shownTopPage() const;
    bool isDone() const { return m_done; }

    int boundMs = 30000;
    int holdMs = 0;
    // How the run ends with its exit code; tests replace it.
    std::function<void(int)> finish;

Q_SIGNALS:
    void firstPageDrawn();
    void picturesDrawn();

private:
    void onFirstPageDrawn();
    void onPicturesDrawn();
    void end(int code);

    QPointer<QQuickWindow> m_window;
    NavigationService* m_navigator = nullptr;
    QElapsedTimer m_clock;
    QTimer m_bound;
    bool m_done = false;
    bool m_drawn = false;
    // Shared with the render thread, which reads nothing else of this object.
    std::atomic<bool> m_pageInScene{false};
    std::atomic<bool> m_pageSynchronised{false};
    std::atomic<bool> m_reported{false};
    std::atomic<bool> m_picturesInScene{false};
    std::atomic<bool> m_picturesSynchronised{false};
    std::atomic<bool> m_picturesReported{false};
    std::atomic<int> m_frames{0};
};
