#include "TestWorld.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "app/RootView.h"
#include "ui/DialogService.h"
#include "ui/KioskScreens.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> found;
    if (root->objectName() == name) found.append(root);
    for (QQuickItem* child : root->childItems()) found += itemsNamed(child, name);
    return found;
}

}  // namespace

// Loads the real root window offscreen and drives the route stack from C++.
class RouteHostTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        ApplicationProvider::instance().registerAll();
        KioskScreens::registerTypes(&m_root);
    }

    void theSplashPageIsShownAndADialogDrawsAboveIt() {
        TestWorld world;
        QQmlApplicationEngine engine;
        engine.load(KioskScreens::qml(QStringLiteral("Main.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        GVariables::navigator().open(KioskScreens::splashScreen());
        QTRY_COMPARE(itemsNamed(window->contentItem(), QStringLiteral("splashScreen")).size(), 1);

        auto confirm = GVariables::dialogService().showConfirmationDialog(QStringLiteral("Sure?"), [] {});
        QTRY_COMPARE(itemsNamed(window->contentItem(), QStringLiteral("yesButton")).size(), 1);
        QVERIFY(itemsNamed(window->contentItem(), QStringLiteral("splashScreen")).constFirst()->isVisible());

        // A tap outside the frame closes the dismissible dialog.
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(confirm.isReady());
        QCOMPARE(GVariables::navigator().depth(), 1);
    }

private:
    WindowsMain m_root;
};

KIOSK_TEST(RouteHostTest)
#include "tst_routehost.moc"
