/*
 * Loads the kiosk's Main.qml, sizes and shows its root window, then grabs it after a chosen wait,
 * checks the image and writes a PNG if a folder is set. prepare replaces the banner source, so it
 * belongs before the first window is built. shoot needs a window that is ready, and pops routes at
 * its end so the next shot starts from the kept ones.
 */
#include "ScreenshotWindow.h"

#include "app/KioskShell.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "ui/AppBarLogoModel.h"
#include "ui/KioskScreens.h"

#include <QDir>
#include <QImage>
#include <QTest>

namespace {
QString folder() { return qEnvironmentVariable("KIOSK_SCREENSHOTS"); }
}  // namespace

void ScreenshotWindow::prepare() {
    AppBarLogoModel::bannerPaths = []() -> QCoro::Task<QStringList> { co_return QStringList{}; };
    if (!folder().isEmpty()) QDir().mkpath(folder());
}

void ScreenshotWindow::save(QQuickWindow* window, const QString& name, const QString& orientation) {
    QVERIFY2(window, qPrintable(name));
    const QImage image = window->grabWindow();
    QVERIFY2(!image.isNull(), qPrintable(name));
    // A grab is measured in device pixels, so this holds only at a device pixel ratio of 1.
    QCOMPARE(image.size(), window->size());
    if (folder().isEmpty()) return;
    QDir().mkpath(folder());
    QVERIFY(image.save(folder() + QLatin1Char('/') + name + QLatin1Char('-') + orientation + QStringLiteral(".png")));
}

void ScreenshotWindow::addOrientations() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("orientation");
    QTest::newRow("portrait") << 1080 << 1920 << QStringLiteral("portrait");
    QTest::newRow("landscape") << 1920 << 1080 << QStringLiteral("landscape");
}

ScreenshotWindow::ScreenshotWindow(int width, int height, QString orientation)
    : m_engine(std::make_unique<QQmlApplicationEngine>()), m_width(width), m_height(height), m_orientation(std::move(orientation)) {
    KioskShell::sizeTextureAtlas();  // drawn as the kiosk draws
    m_engine->load(KioskScreens::qml(QStringLiteral("Main.qml")));
    // A failed load leaves no root object; m_window then stays null and ready() is false.
    if (m_engine->rootObjects().size() != 1) return;
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
    if (!m_window) return;
    m_window->resize(width, height);
    m_window->show();
    m_exposed = QTest::qWaitForWindowExposed(m_window);
}

void ScreenshotWindow::shoot(const QString& name, int settleMs, int keepRoutes) {
    // The picture is of the screen that long after it opened (an entrance, a countdown's text):
    // the caller picks the moment, not an end the screen reports.
    QTest::qWait(settleMs);
    QCOMPARE(m_window->size(), QSize(m_width, m_height));
    save(m_window, name, m_orientation);
    // A failed check inside save returns only from save, so the failure is asked for here; the
    // routes then stay open.
    if (QTest::currentTestFailed()) return;
    NavigationService& nav = GVariables::navigator();
    while (nav.depth() > keepRoutes) nav.pop();
}
