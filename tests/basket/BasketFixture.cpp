#include "BasketFixture.h"

#include "app/ApplicationProvider.h"
#include "core/LogService.h"
#include "core/SPService.h"
#include "core/SecureStorage.h"

namespace BasketFixture {

void registerScreens() {
    static const bool registered = [] {
        ApplicationProvider::instance().registerAll();
        return true;
    }();
    Q_UNUSED(registered);
}

BasketWindow::BasketWindow() {
    setPlatformProfile(PlatformProfile::Desktop);
    ScreenMetrics::instance().refreshProfile();
    world.withScratchFolders().withLog().withSecureStorage().withDatabase();
    log = &world.log();
    secure = &world.secure();
    db = &GVariables::dbHelper();
    // The press guard of a route just shown is the route host's own case: here every tap waits
    // for its screen to settle anyway.
    GVariables::navigator().settleGuardMs = 0;
    waitForTask(GVariables::spService().init());
    Database& d = database();
    d.insert(d.portionsTable(), PortionsTableData{.id = 11, .displayName = QStringLiteral("Normal"), .productId = 1});
    d.insert(d.portionsTable(), PortionsTableData{.id = 12, .displayName = QStringLiteral("Large"), .productId = 1});
    d.insert(d.portionsTable(), PortionsTableData{.id = 13, .velmoName = QStringLiteral("KIDS"), .productId = 1});
    KioskScreens::registerTypes(root.get());
    engine = std::make_unique<QQmlApplicationEngine>();
    engine->load(KioskScreens::qml(QStringLiteral("Main.qml")));
    if (!engine->rootObjects().isEmpty()) window = qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
}

BasketWindow::~BasketWindow() {
    // The stack goes first, so every waiting flow ends before the registry does.
    while (GVariables::navigator().depth() > 0) GVariables::navigator().pop();
    engine.reset();
    setPlatformProfile(PlatformProfile::Desktop);
    ScreenMetrics::instance().refreshProfile();
}

void BasketWindow::show(int width, int height) {
    window->resize(width, height);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    ScreenMetrics::instance().setScreenSize(width, height);
    SettingProvider& settings = GVariables::settingProvider();
    settings.orientationNotifyDelayMs = 0;
    settings.setOrientation(width > height ? SettingProvider::Orientation::Landscape : SettingProvider::Orientation::Portrait);
    GVariables::navigator().open(KioskScreens::splashScreen());
    QVERIFY(waitForSettledScreen());
}

BasketScreenModel* BasketWindow::openSheet() {
    open.push_back(GVariables::dialogService().showBasket());
    BasketScreenModel* model = sheetModel();
    [&] { QTRY_VERIFY(item(QStringLiteral("basketView"))); }();
    [&] { QVERIFY(waitForSettledScreen()); }();  // the sheet has risen
    settle();
    return model;
}

BasketScreenModel* BasketWindow::sheetModel() const {
    for (RouteHandle* route : GVariables::navigator().routes()->routes())
        if (QObject* basket = route->properties().value(QStringLiteral("basket")).value<QObject*>())
            return qobject_cast<BasketScreenModel*>(basket);
    return nullptr;
}

bool BasketWindow::sheetOpen() const { return sheetModel() != nullptr; }

void BasketWindow::settle() {
    if (BasketScreenModel* model = sheetModel()) [&] { QTRY_COMPARE(model->lines().pendingReads(), 0); }();
    QVERIFY(waitForDrawnFrame(window));
}

QQuickItem* BasketWindow::lineItem(int row, const QString& name) const {
    return findVisible(item(QStringLiteral("basketLine") + QString::number(row)), name);
}

void BasketWindow::tap(QQuickItem* target) {
    QVERIFY(target);
    // The last change is laid out and drawn before the next touch, as a finger would wait.
    QVERIFY(waitForDrawnFrame(window));
    QVERIFY(waitForSettledScreen());
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    // A tap that changes nothing shows no sign: the caller's next look comes this much later.
    QTest::qWait(40);
}

QString BasketWindow::topSource() const {
    RouteHandle* top = GVariables::navigator().top();
    return top ? top->source().fileName() : QString();
}

}  // namespace BasketFixture
