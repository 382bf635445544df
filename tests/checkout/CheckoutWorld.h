#pragma once

#include "SettledScreen.h"
#include "TerminalKinds.h"
#include "TicketFixture.h"
#include "ui/NewCustomer.h"
#include "app/RootView.h"
#include "payment/ccv/CcvDeviceChannel.h"
#include "payment/ccv/CcvTerminalClient.h"
#include "payment/dojo/DojoTerminalClient.h"
#include "payment/ingenico/IngenicoBridgeClient.h"
#include "payment/worldline/WorldLineTimGatewayClient.h"
#include "backend/BasketService.h"
#include "ui/basket/BasketScreenModel.h"
#include "state/PaymentProvider.h"
#include "ui/DialogService.h"
#include "ui/KioskScreens.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

// One basket send through the whole payment road: the real basket send, terminal service,
// dialogs drawn by the real root window offscreen, the real client of the chosen terminal kind
// against its simulator or double, the message-server double and the receipt printer double.
// Every bound is short, so a fault ends in moments.
struct CheckoutWorld : TicketFixture {
    TerminalPeers peers;
    CcvTerminalSimulator& ccv = peers.ccv;
    DojoTerminalServiceDouble& dojo = peers.dojo;
    IngenicoBridgeDouble& bridge = peers.bridge;
    TimGatewayDouble& gateway = peers.gateway;
    RecordingProcessLauncher* launcher = nullptr;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;
    RouteHandle* basketSheet = nullptr;
    QStringList opened;  // the file name of every route opened, in order
    int newCustomers = 0;

    CheckoutWorld() {
        storeLogin();
        wireKiosk();
        openKiosk();
        addLine(burger(), 1);
    }
    ~CheckoutWorld() {
        NewCustomer::setPreparer({});
        engine.reset();
        // The clients go before the peers they are connected to.
        GVariables::clear();
    }

    // The kiosk's services as the case sets them: again after a restart.
    void wireKiosk() {
        DialogService& dialogs = GVariables::dialogService();
        dialogs.paymentPaidCloseMs = 50;
        dialogs.paymentFailedCloseMs = 100;
        dialogs.orderDoneMs = 20;
        GVariables::terminalService().orderUpdatePause = std::chrono::milliseconds(1);
        // The point of sale always answers here: its bound only ends a hang.
        GVariables::apiService().defaultTimeOut = std::chrono::milliseconds(TestWait::boundMs);
        NewCustomer::setPreparer([this](bool) -> QCoro::Task<void> {
            ++newCustomers;
            co_return;
        });
        NavigationService& nav = GVariables::navigator();
        QObject::connect(&nav, &NavigationService::depthChanged, &context, [this, &nav, depth = 0]() mutable {
            if (nav.depth() > depth && nav.top()) opened.append(nav.top()->source().fileName());
            depth = nav.depth();
        });
    }
    // The root window offscreen, with the main screen and the basket sheet over it, as Pay
    // finds them.
    void openKiosk() {
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->load(KioskScreens::qml(QStringLiteral("Main.qml")));
        if (engine->rootObjects().size() == 1) window = qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
        if (window) {
            window->resize(1080, 1920);
            window->show();
            if (!QTest::qWaitForWindowExposed(window)) window = nullptr;
        }
        NavigationService& nav = GVariables::navigator();
        nav.open(KioskScreens::splashScreen());
        RouteSpec sheet;
        sheet.source = QUrl::fromLocalFile(QStringLiteral(KIOSK_TEST_FIXTURES "/qml/BasketSheetStandIn.qml"));
        sheet.kind = RouteKind::BottomSheet;
        basketSheet = nav.open(sheet);
    }

    // The kiosk gone at once, its registry with it, and started again on the same device: the
    // same secure records (the chosen payment type among the device record's, where the kiosk
    // keeps their secrets), the sale journal read from `journal`, nothing drawn. A use<Kind>()
    // gives it its terminal client again, openKiosk() its window.
    void restart(const QString& journal) {
        if (const std::optional<PaymentTypes> chosen = GVariables::settingProvider().paymentType()) {
            DeviceInfoModel device = DeviceInfoModel::fromJson(JsonRead::parse(secure->records.value(QStringLiteral("deviceInfo"))));
            device.paymentTypes = QList<PaymentTypes>{*chosen};
            secure->records.insert(QStringLiteral("deviceInfo"), JsonRead::dump(device.toJson()));
        }
        const auto records = secure->records;
        engine.reset();
        window = nullptr;
        basketSheet = nullptr;
        GVariables::clear();
        // A stop sends nothing: a cancel the going clients sent the Dojo service is undone.
        for (DojoTerminalServiceDouble::Sale& sale : dojo.sales) sale.cancelRequested = false;
        log = &world.withLog().log();
        secure = &world.withSecureStorage().secure();
        secure->records = records;
        world.withSaleJournal(journal);
        wireRegistry();
        wireKiosk();
        ccvClient = nullptr;
        dojoClient = nullptr;
        ingenicoClient = nullptr;
        worldlineClient = nullptr;
    }

    // --- the terminal kinds --------------------------------------------------------------

    // The kind's client installed against its peer, its payment type chosen (see
    // TerminalKinds). Each may be called again after a restart of the kiosk (a fresh registry):
    // the peer keeps listening where it did, and a new client is installed.
    CardTerminal* use(const TerminalKind& kind, bool reachable = true) {
        CardTerminal* terminal = kind.use(peers, reachable);
        launcher = peers.launcher;
        if (auto* client = dynamic_cast<CcvTerminalClient*>(terminal)) ccvClient = client;
        if (auto* client = dynamic_cast<DojoTerminalClient*>(terminal)) dojoClient = client;
        if (auto* client = dynamic_cast<IngenicoBridgeClient*>(terminal)) ingenicoClient = client;
        if (auto* client = dynamic_cast<WorldLineTimGatewayClient*>(terminal)) worldlineClient = client;
        return terminal;
    }
    CardTerminal* use(PaymentTypeEnum kind, bool reachable = true) { return use(TerminalKinds::of(kind), reachable); }
    // For the cases that go on to set up that kind's peer or client.
    void useCcv(bool reachable = true) { use(PaymentTypeEnum::ccv, reachable); }
    void useDojo(bool reachable = true) { use(PaymentTypeEnum::dojo, reachable); }
    void useIngenico(bool reachable = true) { use(PaymentTypeEnum::ingenico, reachable); }
    void useWorldline(bool reachable = true) { use(PaymentTypeEnum::worldlineTim, reachable); }

    CcvTerminalClient* ccvClient = nullptr;
    DojoTerminalClient* dojoClient = nullptr;
    IngenicoBridgeClient* ingenicoClient = nullptr;
    WorldLineTimGatewayClient* worldlineClient = nullptr;

    // --- the send ------------------------------------------------------------------------

    // The basket page whose Pay button the customer presses.
    BasketScreenModel basketPage;
    bool sendDone = false;
    std::optional<QCoro::Task<void>> send;
    // Pay on the basket, as its button does.
    void pay() {
        send.emplace([](BasketScreenModel* page, bool* done) -> QCoro::Task<void> {
            co_await page->pay();
            *done = true;
        }(&basketPage, &sendDone));
    }
    // Pay pressed once more while the first press is being handled, and the send asked for
    // once more beside it.
    std::optional<QCoro::Task<void>> secondPress;
    std::optional<QCoro::Task<void>> secondSend;
    void pressPayAgain() {
        secondPress.emplace(basketPage.pay());
        secondSend.emplace(GVariables::basketService().syncBasketToApi());
    }

    // The customer presses the progress dialog's cancel button.
    bool pressCancel() {
        QQuickItem* button = item("paymentCancelButton");
        if (!button || !QTest::qWaitFor([button] { return button->isVisible(); }, TestWait::boundMs) || !waitForSettledScreen()) return false;
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        return true;
    }
    // A failure reported right after the sale was paid, before anything else happens.
    void reportAFailureAfterThePayment() {
        PaymentProvider& payment = GVariables::paymentProvider();
        QObject::connect(&payment, &PaymentProvider::changed, &context, [&payment, done = false]() mutable {
            if (done || payment.status() != TransactionStatus::Paid) return;
            done = true;
            QTimer::singleShot(0, [] {
                TransactionStatus late;
                late.status = TransactionStatus::Failed;
                late.message = QStringLiteral("A failure reported after the payment");
                GVariables::paymentProvider().setTransactionStatus(late);
            });
        });
    }

    // --- what happened -------------------------------------------------------------------

    QQuickItem* item(const char* name) const { return window ? find(window->contentItem(), QLatin1String(name)) : nullptr; }
    static QStringList stack() {
        QStringList names;
        for (RouteHandle* route : GVariables::navigator().routes()->routes()) names.append(route->source().fileName());
        return names;
    }
    // The text of the error dialog the send left, as the test found it.
    static inline QString lastErrorText;
    // The error dialog on top, if one is open: its text.
    static std::optional<QString> errorDialogText() {
        RouteHandle* top = GVariables::navigator().top();
        if (!top || top->source().fileName() != QLatin1String("MessageDialog.qml")) return std::nullopt;
        return top->properties().value(QStringLiteral("message")).toString();
    }
    static void closeErrorDialog() {
        if (RouteHandle* top = GVariables::navigator().top()) top->trigger(QStringLiteral("ok"));
    }
    // The printed jobs: true for an error receipt, false for an order receipt.
    QList<bool> receipts() const {
        QList<bool> kinds;
        for (int i = 0; i < printer.jobs().size(); ++i)
            kinds.append(printedJob(i).join(QLatin1Char(' ')).contains(QLatin1String("kitchen could not be contacted")));
        return kinds;
    }

private:
    static QQuickItem* find(QQuickItem* root, const QString& name) {
        if (root->objectName() == name) return root;
        for (QQuickItem* child : root->childItems())
            if (QQuickItem* found = find(child, name)) return found;
        return nullptr;
    }
};
