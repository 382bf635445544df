#pragma once

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QString>
#include <memory>

// The kiosk's root window offscreen at one screenshot size. With KIOSK_SCREENSHOTS set to a
// folder (scripts/screenshots) each shot is written there as <name>-<orientation>.png;
// without it every picture is still rendered and checked.
class ScreenshotWindow {
public:
    // Once per test class: no banner in the cache (the bar shows its placeholder), the folder made.
    static void prepare();
    // The data rows of a screenshot test: width, height and orientation, portrait 1080x1920
    // and landscape 1920x1080.
    static void addOrientations();

    ScreenshotWindow(int width, int height, QString orientation);
    // The window loaded, shown and exposed.
    bool ready() const { return m_window != nullptr && m_exposed; }
    QQuickWindow* window() const { return m_window; }

    // Waits settleMs, grabs the window and writes the picture (a failure fails the test), then
    // closes every route above the lowest keepRoutes ones.
    void shoot(const QString& name, int settleMs, int keepRoutes = 1);

private:
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow* m_window = nullptr;
    bool m_exposed = false;
    int m_width;
    int m_height;
    QString m_orientation;
};
