/*
 * Runs one kiosk process of the soak against peers on local ports: it installs the services with
 * short waits, opens the windows, settles unfinished sales, then sells the sales from first to
 * last and reports its progress on standard output. The parts find each other through GVariables,
 * so the services are installed before the windows open and the first sale is paid. The journal
 * and the log outbox are given paths in the config's folder, outside the process, so that a later
 * start can find them after a kill.
 */
#include "crash/CrashRig.h"

#include "InMemorySecureStorage.h"
#include "RecordingProcessLauncher.h"
#include "app/ApplicationProvider.h"
#include "app/CollectorLogService.h"
#include "backend/ApiService.h"
#include "backend/TerminalService.h"
#include "backend/UnfinishedSales.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "core/SaleJournal.h"
#include "core/SPService.h"
#include "models/DeviceInfoModel.h"
#include "models/PaymentTypes.h"
#include "models/ProductModel.h"
#include "models/TerminalModel.h"
#include "models/TokenModel.h"
#include "payment/ccv/CcvDeviceChannel.h"
#include "payment/ccv/CcvTerminalClient.h"
#include "payment/dojo/DojoTerminalClient.h"
#include "payment/ingenico/IngenicoBridgeClient.h"
#include "payment/worldline/WorldLineTimGatewayClient.h"
#include "printing/PrinterService.h"
#include "state/BasketProvider.h"
#include "state/SettingProvider.h"
#include "ui/DialogService.h"
#include "ui/KioskScreens.h"
#include "ui/NewCustomer.h"
#include "ui/basket/BasketScreenModel.h"
#include "util/WaitForTask.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>
#include <cstdio>

namespace {

int port(const Json& config, const char* name) { return config.value(name, 0); }

// Flushed line by line, because output to a pipe is buffered and the last lines would be lost when
// the process is killed.
void say(const QString& line) {
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Any kind other than the first three ends up as Worldline. CCV and Dojo carry their address in
// customData; Ingenico and Worldline leave it empty, and their clients get the port in
// installTerminals instead. The CCV port is stored as text, not as a number.
PaymentTypes typeOf(const QString& kind, const Json& config) {
    PaymentTypes type;
    type.displayName = QStringLiteral("Card");
    if (kind == QLatin1String("ccv")) {
        type.name = QStringLiteral("CCV");
        type.paymentKind = PaymentTypeEnum::ccv;
        type.customData = Json{{"TerminalIP", "127.0.0.1"}, {"TerminalPORT", std::to_string(port(config, "ccv"))}};
    } else if (kind == QLatin1String("dojo")) {
        type.name = QStringLiteral("Dojo");
        type.paymentKind = PaymentTypeEnum::dojo;
        type.customData = Json{{"Address", "http://127.0.0.1:" + std::to_string(port(config, "dojo"))},
                               {"Token", config.value("dojoKey", std::string())},
                               {"TerminalID", "T-1"}};
    } else if (kind == QLatin1String("ingenico")) {
        type.name = QStringLiteral("Ingenico");
        type.paymentKind = PaymentTypeEnum::ingenico;
        type.customData = Json::object();
    } else {
        type.name = QStringLiteral("Worldline");
        type.paymentKind = PaymentTypeEnum::worldlineTim;
        type.customData = Json::object();
    }
    return type;
}

// The soak's secure records: the point of sale's login and token, the device record with the
// receipt printer and the four card payment types (their secrets with them, as on a kiosk).
std::unique_ptr<InMemorySecureStorage> recordsOf(const Json& config) {
    auto secure = std::make_unique<InMemorySecureStorage>();
    const TerminalModel login({.applicationName = QStringLiteral("KioskApp"),
                               .departmentName = QStringLiteral("Restaurant"),
                               .masterUser = QStringLiteral("7"),
                               .messageServer = QStringLiteral("127.0.0.1"),
                               .password = QStringLiteral("secret"),
                               .messagePort = port(config, "pos"),
                               .terminalName = QStringLiteral("Kiosk 1"),
                               .ticketType = QStringLiteral("Ticket"),
                               .userName = QStringLiteral("kiosk")});
    secure->records.insert(QStringLiteral("terminalModel"), JsonRead::dump(login.toJson()));
    TokenModel token;
    // The same text that CrashPeers::listen adds to the issued tokens of the point of sale.
    token.accessToken = QStringLiteral("tok");
    secure->records.insert(QStringLiteral("tokenModel"), JsonRead::dump(token.toJson()));
    DeviceInfoModel device;
    device.displayName = QStringLiteral("Crash Kiosk");
    device.printReceipt = true;
    device.printerType = QStringLiteral("network");
    device.printerIPAddress = QStringLiteral("127.0.0.1");
    QList<PaymentTypes> types;
    for (const char* kind : {"ccv", "dojo", "ingenico", "worldline"}) types.append(typeOf(QString::fromLatin1(kind), config));
    device.paymentTypes = types;
    secure->records.insert(QStringLiteral("deviceInfo"), JsonRead::dump(device.toJson()));
    return secure;
}

// Installs the four payment services with waits cut to the soak's pace. A customer in CrashPeers
// acts within 200 ms and the answer follows within 30, so the 20-second limits leave ample room,
// and they stay well below the 120 seconds that run allows a sale.
void installTerminals(const Json& config) {
    auto ccv = std::make_unique<CcvTerminalClient>();
    ccv->connectTimeout = std::chrono::milliseconds(2000);
    ccv->reprintWait = std::chrono::milliseconds(20);
    ccv->saleTimeout = std::chrono::milliseconds(20'000);
    ccv->outcomeQueries = 2;
    ccv->outcomeQueryInterval = std::chrono::milliseconds(200);
    ccv->deviceChannel().setListenAddress(QHostAddress(QHostAddress::LocalHost));
    // Port 0 lets the system pick a free one, so nothing here depends on a fixed port being
    // unused.
    ccv->deviceChannel().setPort(0);
    waitForTask(ccv->deviceChannel().createServer());
    GVariables::install<CCVPaymentService>(std::move(ccv));

    // Comes before the client is made, since its constructor is given the payment type from the
    // settings. run sets the type anew for every sale.
    GVariables::settingProvider().setPaymentType(typeOf(QStringLiteral("dojo"), config));
    auto dojo = std::make_unique<DojoTerminalClient>(GVariables::settingProvider().paymentType());
    dojo->pollInterval = std::chrono::milliseconds(20);
    dojo->requestTimeOut = std::chrono::milliseconds(2000);
    dojo->outcomeTimeout = std::chrono::milliseconds(1000);
    GVariables::install<DojoPaymentService>(std::move(dojo));

    auto ingenico = std::make_unique<IngenicoBridgeClient>();
    ingenico->port = port(config, "bridge");
    ingenico->connectTimeout = std::chrono::milliseconds(3000);
    ingenico->answerTimeout = std::chrono::milliseconds(20'000);
    ingenico->cancelGrace = std::chrono::milliseconds(300);
    GVariables::install<IngenicoPaymentService>(std::move(ingenico));

    auto worldline = std::make_unique<WorldLineTimGatewayClient>(std::make_unique<RecordingProcessLauncher>());
    worldline->port = port(config, "gateway");
    worldline->connectTimeout = std::chrono::milliseconds(3000);
    worldline->startRetryInterval = std::chrono::milliseconds(20);
    worldline->saleTimeout = std::chrono::milliseconds(20'000);
    worldline->cancelTimeout = std::chrono::milliseconds(300);
    worldline->replyGap = std::chrono::milliseconds(100);
    GVariables::install<WorldLineTimPaymentService>(std::move(worldline));
}

void fillBasket(int sale) {
    BasketProvider& basket = GVariables::basketProvider();
    basket.clearBasket();
    for (int line = 1; line <= 2; ++line) {
        ProductModel product;
        product.id = sale * 10 + line;
        product.velmoName = CrashRig::lineName(sale, line);
        product.displayName = product.velmoName;
        product.price = line == 1 ? double(CrashRig::cents(sale) - 100) / 100.0 : 1.0;
        product.quantity = 1;
        basket.addItemToBasket(product);
    }
}

// The message dialog a sale may leave for a person, closed as a person would.
void closeMessageDialog() {
    RouteHandle* top = GVariables::navigator().top();
    if (top && top->source().fileName() == QLatin1String("MessageDialog.qml")) top->trigger(QStringLiteral("ok"));
}

}  // namespace

namespace CrashRig {

// Returns 0 when the run is complete, 2 when the main window does not load, 3 when a sale has not
// ended within 120 seconds, and 4 when the log has not emptied within 120 seconds.
int run(const Json& config) {
    const QString folder = QString::fromStdString(config.value("folder", std::string()));
    const int first = config.value("first", 1);
    // With the defaults 1 and 0 the loop below sells nothing: the process only settles and, if
    // asked, drains the log.
    const int last = config.value("last", 0);
    ApplicationProvider::instance().registerAll();
    QObject root;
    KioskScreens::registerTypes(&root);

    GVariables::clear();
    GVariables::install<SecureStorage>(recordsOf(config));
    GVariables::install<SaleJournal>(std::make_unique<SaleJournal>(QDir(folder).filePath(QStringLiteral("sale-journal.jsonl"))));
    waitForTask(GVariables::spService().init());
    auto logging = std::make_unique<CollectorLogService>();
    logging->collectorHost = QStringLiteral("127.0.0.1");
    logging->collectorPort = port(config, "collector");
    logging->timeout = std::chrono::milliseconds(2000);
    logging->retryInterval = std::chrono::milliseconds(200);
    logging->outboxPath = QDir(folder).filePath(QStringLiteral("log-outbox.json"));
    // Kept as a plain pointer because the owner is moved into install; the drain below uses it,
    // and it must not be used after GVariables::clear().
    CollectorLogService* log = logging.get();
    GVariables::install<LogService>(std::move(logging));
    GVariables::printerService().networkPort = port(config, "printer");
    GVariables::terminalService().orderUpdatePause = std::chrono::milliseconds(1);
    GVariables::apiService().defaultTimeOut = std::chrono::milliseconds(3000);
    DialogService& dialogs = GVariables::dialogService();
    dialogs.paymentPaidCloseMs = 50;
    dialogs.paymentFailedCloseMs = 100;
    dialogs.orderDoneMs = 20;
    // Puts in a preparer that ends at once; it is taken off again before the function returns 0.
    NewCustomer::setPreparer([](bool) -> QCoro::Task<void> { co_return; });
    installTerminals(config);

    // The root window offscreen, the main screen and the basket sheet over it, as Pay finds them.
    QQmlApplicationEngine engine;
    engine.load(KioskScreens::qml(QStringLiteral("Main.qml")));
    // load() returns nothing, so a QML file that failed to load shows only by the missing root
    // object.
    if (engine.rootObjects().size() != 1) return 2;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window) return 2;
    window->resize(1080, 1920);
    window->show();
    NavigationService& nav = GVariables::navigator();
    nav.open(KioskScreens::splashScreen());
    RouteSpec sheet;
    sheet.source = QUrl::fromLocalFile(QStringLiteral(KIOSK_TEST_FIXTURES "/qml/BasketSheetStandIn.qml"));
    sheet.kind = RouteKind::BottomSheet;
    nav.open(sheet);

    // As the kiosk's start does before the attract screen.
    waitForTask(UnfinishedSales::settle());
    say(QStringLiteral("settled"));

    BasketScreenModel page;
    for (int sale = first; sale <= last; ++sale) {
        GVariables::settingProvider().setPaymentType(typeOf(kindOf(sale), config));
        fillBasket(sale);
        say(QStringLiteral("begin %1").arg(sale));
        bool done = false;
        // The model and the flag come in as parameters, not captures: parameters are copied into
        // the coroutine's frame, while captures would die with the temporary lambda at the end of
        // this statement, with the coroutine perhaps still suspended.
        QCoro::Task<void> paying = [](BasketScreenModel* model, bool* ended) -> QCoro::Task<void> {
            co_await model->pay();
            *ended = true;
        }(&page, &done);
        // Keeps the event loop turning, which the payment needs for its sockets and timers, until
        // the flag set after pay() shows that it has finished.
        if (!QTest::qWaitFor([&done] { return done; }, 120'000)) {
            say(QStringLiteral("stuck %1").arg(sale));
            return 3;
        }
        // Done before the next sale, which would otherwise begin with the dialog still on top of
        // the basket sheet.
        closeMessageDialog();
        say(QStringLiteral("ended %1").arg(sale));
    }
    if (config.value("drain", false)) {
        if (!QTest::qWaitFor([log] { return log->waiting() == 0; }, 120'000)) return 4;
        say(QStringLiteral("drained"));
    }
    NewCustomer::setPreparer({});
    GVariables::clear();
    return 0;
}

}  // namespace CrashRig
