#pragma once

#include "../ccv/CcvClientRig.h"
#include "DrawnFrame.h"
#include "LoopbackHttpServer.h"
#include "WorkInFlight.h"
#include "MenuCacheFixture.h"
#include "SettledScreen.h"
#include "MessageServerDouble.h"
#include "TestLogin.h"
#include "TestWorld.h"
#include "VisibleItems.h"
#include "core/NavigationService.h"
#include "core/SPService.h"
#include "backend/SettingServices.h"
#include "models/DeviceInfoModel.h"
#include "models/HomeAdsResponseModel.h"
#include "models/TerminalModel.h"
#include "models/TokenModel.h"
#include "state/SettingProvider.h"
#include "ui/ScreenMetrics.h"
#include "ui/TerminalConnectionCheck.h"
#include "ui/KioskScreens.h"
#include "util/AppError.h"

#include <QFileInfo>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <qcoro/qcorotimer.h>

// The secure records in memory; reads can be made to wait or to fail, as a slow or locked
// keyring would.
class SlowSecureStorage : public InMemorySecureStorage {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (readDelayMs > 0) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(readDelayMs));
        }
        if (failReads) throw AppError(QStringLiteral("The keyring is locked"));
        std::optional<QString> value = co_await InMemorySecureStorage::read(key);
        co_return value;
    }
    int readDelayMs = 0;
    bool failReads = false;
};

// One case's world for the start-up and the order start: preferences in scratch folders, the
// secure records in memory, the local cache in a scratch folder, the registry's CCV client
// talking to the terminal simulator, the message-server double (the probe, the work-period
// helper) and an update manifest naming this version. Nothing is stored until a case says so.
struct StartFixture {
    TestWorld world;
    CcvClientRig ccv{world.withScratchFolders()};  // the recorded log and the CCV client
    MenuCacheFixture cache{world};
    SlowSecureStorage* secure = nullptr;
    MessageServerDouble server;
    LoopbackHttpServer updates;

    StartFixture() {
        secure = &world.install<SecureStorage>(std::make_unique<SlowSecureStorage>());
        world.withDeviceNumber();
        // The rig chose its CCV type; a kiosk starts without a choice.
        settings().setPaymentType(std::nullopt);
        waitForTask(GVariables::spService().init());
        server.listen();
        // An open work period unless a case says otherwise.
        openWorkPeriod(QStringLiteral("2026-12-15 06:00"), QStringLiteral("2026-12-15 06:00"));
        updates.listen();
        updates.script(QStringLiteral("/plomet_releases/version/version.json"),
                       HttpReply::json(QByteArray(R"({"version":")" KIOSK_VERSION R"(","path":"kiosk.zip"})")));
        world.withSettings({{QStringLiteral("update/baseUrl"), updates.url().toString()}});
        GVariables::settingServices().updateCheck.applicationVersion = [] { return QStringLiteral(KIOSK_VERSION); };
    }
    ~StartFixture() {
        // A probe still out would resume into the services this fixture's registry takes down.
        TerminalConnectionCheck& check = GVariables::terminalConnectionCheck();
        check.stop();
        if (!QTest::qWaitFor([&check] { return !check.probing(); }, TestWait::boundMs)) qWarning("A message-server probe was still out when the fixture ended");
        // Requests still in flight see their answers before the doubles go.
        waitForRequestsInFlight();
    }

    RecordingLogService& log() const { return *ccv.log; }
    SettingProvider& settings() const { return GVariables::settingProvider(); }
    NavigationService& navigator() const { return GVariables::navigator(); }

    void openWorkPeriod(const QString& start, const QString& end) {
        server.workPeriods = MessageServerDouble::Json::array(
            {{{"WorkPeriods", MessageServerDouble::Json::array({{{"StartDate", start.toStdString()}, {"EndDate", end.toStdString()}}})}}});
    }

    // The connection saved on the settings screen: the form, the connection record with a
    // token the double knows, and "userAvailable".
    void saveConnection() {
        waitForTask(GVariables::spService().setSettingsJson(
            Json{{"messageServerAddress", server.host().toStdString()}, {"messagePort", QString::number(server.port()).toStdString()}}));
        const TerminalModel terminal = testLogin(server, QStringLiteral("owner@example.test"));
        secure->records.insert(QStringLiteral("terminalModel"), JsonRead::dump(terminal.toJson()));
        TokenModel token;
        token.accessToken = QStringLiteral("token-1");
        server.issuedTokens.append(*token.accessToken);
        secure->records.insert(QStringLiteral("tokenModel"), JsonRead::dump(token.toJson()));
        QVERIFY(waitForTask(GVariables::spService().setUserAvailable()));
    }
    // What a full synchronisation leaves: the account id, a settings row and the device record.
    void synchronise(const DeviceInfoModel& device = {}) {
        QVERIFY(waitForTask(GVariables::spService().setMasterUserId(42)));
        waitForTask(GVariables::dbHelper().updateSettings(SettingsModel{}));
        storeDevice(device);
    }
    void storeDevice(const DeviceInfoModel& device) {
        secure->records.insert(QStringLiteral("deviceInfo"), JsonRead::dump(device.toJson()));
    }
    // Home advertisements with these saved pictures (an empty path: none saved).
    void storeAds(const QStringList& savedPaths) {
        HomeAdsResponseModel answer;
        QList<Ads> ads;
        qint64 id = 1;
        for (const QString& path : savedPaths) {
            Ads ad;
            ad.id = id++;
            ad.section = 0;
            if (!path.isEmpty()) ad.savedPath = path;
            ads.append(ad);
        }
        answer.ads = ads;
        waitForTask(GVariables::dbHelper().updateSliders(answer));
    }
    // Every probe reaches the GraphQL endpoint (a failing one is not read there).
    int probes() const { return int(server.requestsTo(QStringLiteral("/api/graphql")).size()); }

    // The file names of the routes, bottom first.
    static QStringList stack() {
        QStringList names;
        for (RouteHandle* route : GVariables::navigator().routes()->routes()) names << QFileInfo(route->source().path()).baseName();
        return names;
    }
    static RouteHandle* top() { return GVariables::navigator().top(); }
    static QString topText(const char* property) {
        return top() ? top()->properties().value(QLatin1String(property)).toString() : QString();
    }

    static PaymentTypes paymentType(const QString& name, PaymentTypeEnum kind) {
        PaymentTypes type;
        type.name = name;
        type.displayName = name + QStringLiteral(" payment");
        type.paymentKind = kind;
        return type;
    }
    static DeliveryTypesModel orderType(const QString& name, const QString& value) {
        DeliveryTypesModel type;
        if (!name.isEmpty()) type.name = name;
        type.value = value;
        return type;
    }
    // The CCV payment type of the terminal simulator.
    PaymentTypes ccvType() const {
        PaymentTypes type = paymentType(QStringLiteral("CCV"), PaymentTypeEnum::ccv);
        Json data = Json::object();
        data["TerminalIP"] = "127.0.0.1";
        data["TerminalPORT"] = QString::number(ccv.sim.port()).toStdString();
        type.customData = data;
        return type;
    }
};

// The kiosk's root window offscreen at one size, its orientation reported as the root view
// does, driven by objectName as a finger would.
struct StartWindow {
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;

    StartWindow(int width = 1080, int height = 1920) {
        engine.load(KioskScreens::qml(QStringLiteral("Main.qml")));
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
        if (!window) return;
        SettingProvider& settings = GVariables::settingProvider();
        settings.orientationNotifyDelayMs = 0;
        settings.setOrientation(width > height ? SettingProvider::Orientation::Landscape : SettingProvider::Orientation::Portrait);
        window->resize(width, height);
        window->show();
    }
    bool ready() {
        return window && QTest::qWaitForWindowExposed(window) &&
               QTest::qWaitFor([this] { return ScreenMetrics::instance().width() == window->width(); });
    }

    static QQuickItem* findVisible(QQuickItem* root, const QString& name) { return ::findVisible(root, name); }
    QQuickItem* item(const QString& name) const { return findVisible(window->contentItem(), name); }
    // The item of that name inside the one named first.
    QQuickItem* item(const QString& parent, const QString& name) const { return findVisible(item(parent), name); }
    template <typename T>
    T* model(const QString& page, const QString& name) const {
        QQuickItem* found = item(page);
        return found ? found->findChild<T*>(name) : nullptr;
    }
    // A tap in the middle of the item once the last change is drawn.
    bool tap(QQuickItem* target) const {
        if (!target) return false;
        if (!waitForDrawnFrame(window) || !waitForSettledScreen()) return false;
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        return true;
    }
    bool tap(const QString& name) const { return tap(item(name)); }
    // A finger pulling down from the point by the distance, in steps.
    void pullDown(QPointF from, qreal distance) const {
        QVERIFY(waitForSettledScreen());
        QTest::mousePress(window, Qt::LeftButton, {}, from.toPoint());
        for (int step = 1; step <= 10; ++step) {
            QTest::mouseMove(window, (from + QPointF(0, distance * step / 10)).toPoint(), 16);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, (from + QPointF(0, distance)).toPoint(), 16);
    }
};

inline QString describe(const RecordingLogService& log) {
    QStringList lines;
    for (const LogModel& e : log.events) lines << e.stage + QStringLiteral(": ") + e.error.value_or(QString());
    return lines.join(QStringLiteral(" | ")) + QStringLiteral(" || ") + StartFixture::stack().join(QLatin1Char(','));
}
