#include "DemoCardTerminal.h"
#include "DemoPeersProcess.h"
#include "DemoCloud.h"
#include "WorkInFlight.h"
#include "DemoPeers.h"
#include "DemoRestaurant.h"
#include "DemoTexts.h"
#include "FixedDeviceNumber.h"
#include "InMemorySecureStorage.h"
#include "RecordingLogService.h"
#include "TestWorld.h"
#include "ScratchFolders.h"
#include "SettingsInEnvironment.h"
#include "TestMain.h"
#include "core/KioskConfig.h"
#include "core/NavigationService.h"
#include "core/SPService.h"
#include "core/SecureStorage.h"
#include "backend/EndOfDayService.h"
#include "backend/MediaServices.h"
#include "backend/Queries.h"
#include "backend/TerminalService.h"
#include "db/DatabaseHelper.h"
#include "models/CurrentLanguageModel.h"
#include "printing/PrinterService.h"
#include "state/BasketProvider.h"
#include "ui/DialogService.h"
#include "ui/KioskScreens.h"
#include "ui/SettingsViewModel.h"
#include "util/WaitForTask.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcoronetworkreply.h>

namespace {

// A kiosk's registry with nothing set up yet, in scratch folders, pointed at the peers.
struct FreshKiosk {
    // The order of these members matters. The peers are built with the path of the receipts
    // folder, so the folder comes first. Destruction runs the other way: the world goes before the
    // peers, and the folder last.
    QTemporaryDir receipts;
    DemoPeers peers{receipts.path()};
    TestWorld world;
    // The log and the secure storage belong to the world; these are plain pointers into it, null
    // until the constructor has set the world up.
    RecordingLogService* log = nullptr;
    InMemorySecureStorage* secure = nullptr;

    // The peers must be running before their settings are handed to the world, and the media
    // services need the documents folder that the world provides. A constructor cannot fail a test
    // by returning, so peers that do not start end the whole run with their error text.
    FreshKiosk() {
        world.withScratchFolders();
        QString error;
        if (!peers.start(&error)) qFatal("%s", qPrintable(error));
        world.withSettings(peers.kioskSettings()).withLog().withSecureStorage().withDatabase().withDeviceNumber();
        log = &world.log();
        secure = &world.secure();
        world.install<MediaServices>(std::make_unique<MediaServices>(world.documents()));
        waitForTask(GVariables::spService().init());
    }
    // This body runs before any member is destroyed, so the world and the peers still exist while
    // it waits.
    ~FreshKiosk() {
        // A heartbeat still in flight sees its answer before the peers go.
        waitForRequestsInFlight();
    }

    // Names the open routes by the base name of their source, so a route loaded from
    // SplashScreen.qml is listed as SplashScreen.
    QStringList stack() const {
        QStringList names;
        for (RouteHandle* r : GVariables::navigator().routes()->routes()) names << QFileInfo(r->source().path()).baseName();
        return names;
    }
    // Gives the errors as text with their stage. Comparing this with an empty list makes a failing
    // test print what went wrong and where.
    QStringList errorsLogged() const {
        QStringList errors;
        for (const LogModel& e : log->events)
            if (e.error) errors << e.stage + QStringLiteral(": ") + *e.error;
        return errors;
    }
};

// Decodes the file instead of only checking that it exists, so a truncated or wrong download is
// noticed. A square picture counts as wide. Without a path, wide is left untouched.
bool isPicture(const std::optional<QString>& path, bool* wide = nullptr) {
    if (!path) return false;
    const QImage image = QImageReader(*path).read();
    if (wide) *wide = image.width() >= image.height();
    return !image.isNull();
}

}  // namespace

// The demo peers: a first setup against them as staff run it (Demo Menu, then Download
// Settings) fills the kiosk with the demo restaurant; the card terminal's rule, the receipt
// printer's text files, and the program itself.
class DemoPeersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aFirstSetupDownloadBringsTheWholeDemoRestaurant() {
        FreshKiosk kiosk;
        GVariables::navigator().open(KioskScreens::settingsScreen(false, true));
        SettingsViewModel form;
        // Fills the form from the demo settings that FreshKiosk passed to the world. The three
        // checks below make sure that it points at this test's message server before anything is
        // downloaded.
        form.setDemoInfo();
        QCOMPARE(form.messageServerAddress()->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(form.port()->text(), QString::number(kiosk.peers.messageServer.port()));
        QCOMPARE(form.password()->text(), kiosk.peers.messageServerPassword);

        // Runs the setup with the filled form and returns when it is done. Everything checked
        // afterwards is what this step left in storage.
        waitForTask(GVariables::dialogService().showUpdateDbType(&form));

        // Checked before the contents, since a logged error names the stage that failed, where a
        // wrong count further down would only hint at it.
        QCOMPARE(kiosk.errorsLogged(), QStringList());
        // The settings screen opened at the start must be gone: the splash screen is the only
        // route left.
        QCOMPARE(kiosk.stack(), QStringList{QStringLiteral("SplashScreen")});
        QCOMPARE(form.licenseEmail()->text(), DemoRestaurant::accountEmail);

        // The menu: six categories, 31 products, each with its picture and portions.
        DatabaseHelper& db = GVariables::dbHelper();
        const QList<CategoryModel> categories = waitForTask(db.getCategoriesFromDb());
        QCOMPARE(categories.size(), 6);
        QStringList products;
        for (const CategoryModel& category : categories) {
            QVERIFY2(isPicture(category.savedPath), qPrintable(category.displayName.value_or(QString())));
            // Products are counted through their categories, so one listed in two categories would
            // count twice towards the 31.
            for (const ProductModel& product : category.products.value_or(QList<ProductModel>())) {
                products << product.displayName.value_or(QString());
                QVERIFY2(isPicture(product.savedPath), qPrintable(products.last()));
            }
        }
        QCOMPARE(products.size(), 31);
        QVERIFY(products.contains(QStringLiteral("Fortune Cookie")));
        QCOMPARE(waitForTask(db.getProductPortionsFromDb()).size(), qsizetype(kiosk.peers.cloud.portions.size()));

        // Option groups with their limits, some with pictures.
        const QList<OrderTagModel> links = waitForTask(db.getOrderTagsFromDb());
        QCOMPARE(links.size(), qsizetype(kiosk.peers.cloud.tagGroupMaps.size()));
        // The links are searched for at least one group of each kind, so these flags only ever go
        // from false to true. Cooked with limits 1 and 1 demands exactly one choice; Extras with 0
        // and 4 may be skipped and must have a tag with a picture.
        bool required = false, optionalWithPictures = false;
        for (const OrderTagModel& link : links) {
            const TagGroup& group = *link.tagGroup;
            required = required || (group.displayName == QStringLiteral("Cooked") && group.min == 1 && group.max == 1);
            if (group.displayName == QStringLiteral("Extras") && group.min == 0 && group.max == 4 && group.tags)
                for (const Tags& tag : *group.tags) optionalWithPictures = optionalWithPictures || tag.displayPicture.has_value();
        }
        QVERIFY(required);
        QVERIFY(optionalWithPictures);

        // Advertisements for both orientations, and the banner.
        int wide = 0, tall = 0;
        for (const Ads& ad : waitForTask(db.getSlidersFromDb())) {
            bool isWide = false;
            QVERIFY(isPicture(ad.savedPath, &isWide));
            // Each advertisement adds to one of the two counters, chosen by the shape of its
            // decoded picture. Two of each are expected, four in all.
            ++(isWide ? wide : tall);
        }
        QCOMPARE(wide, 2);
        QCOMPARE(tall, 2);
        // The argument true asks for the banner in place of the advertisements counted above.
        QCOMPARE(waitForTask(db.getSlidersFromDb(true)).size(), 1);

        // Two customer languages, English first.
        const LanguageModel languages = waitForTask(db.getLanguagesFromDb());
        QStringList codes;
        for (const CustomerLanguages& language : languages.customerLanguages.value_or(QList<CustomerLanguages>()))
            codes << language.language->languagecode.value_or(QString());
        QCOMPARE(codes, (QStringList{QStringLiteral("en"), QStringLiteral("tr")}));

        // The device record: cash and the card terminal, receipts on the network printer.
        const DeviceInfoModel device = *waitForTask(GVariables::secureStorage().getDeviceInfoModel());
        // The payment kinds are turned into their texts so that a mismatch prints readable names.
        // Their order is checked too: cash first, then the card terminal.
        QStringList payments;
        for (const PaymentTypes& type : device.paymentTypes.value_or(QList<PaymentTypes>()))
            payments << PaymentTypeEnums::textOf(type.paymentKind.value());
        QCOMPARE(payments, (QStringList{QStringLiteral("PaymentTypeEnum.cash"), QStringLiteral("PaymentTypeEnum.ingenico")}));
        QCOMPARE(device.kioskPassword, std::optional(DemoRestaurant::staffPin));
        QCOMPARE(device.printerIPAddress, std::optional<QString>(QStringLiteral("127.0.0.1")));

        // The connection test left one empty ticket at the point of sale.
        QCOMPARE(kiosk.peers.messageServer.terminals.size(), 1);
        QCOMPARE(kiosk.peers.messageServer.terminals.first().closedTickets.size(), 1);

        // What an order start and the message-server check ask: the work period is open and the
        // stored connection answers.
        EndOfDayService workPeriod;
        const std::optional<WorkPeriodsModel> period = waitForTask(workPeriod.getEndOfDayInfo());
        // The open period is recognised by an end date equal to its start date. As the start date
        // must be set, two missing dates, which would also be equal, do not pass.
        QVERIFY(period && period->startDate && period->startDate == period->endDate);
        QCOMPARE(waitForTask(GVariables::terminalService().messageServerAdrressControl()), std::optional<Json>(true));

        // A receipt printed with that device record lands in the receipts folder as text.
        ProductModel cola;
        // The price is per piece: two at 3.6 give the total of 7.2 looked for on the receipt,
        // while the item line shows the single price.
        cola.displayName = QStringLiteral("Cola");
        cola.price = 3.6;
        cola.quantity = 2;
        GVariables::basketProvider().addItemToBasket(cola);
        QSignalSpy written(&kiosk.peers.printer, &DemoReceiptPrinter::receiptWritten);
        QVERIFY(QCoro::waitFor(GVariables::printerService().printReceipt(QStringLiteral("1003"))));
        QVERIFY(written.wait(TestWait::boundMs));
        // The signal's first argument is the path of the receipt file that was written.
        QFile receipt(written.first().first().toString());
        QVERIFY(receipt.open(QIODevice::ReadOnly));
        const QString paper = QString::fromUtf8(receipt.readAll());
        QVERIFY2(paper.contains(QStringLiteral("1003")), qPrintable(paper));
        QVERIFY2(paper.contains(QStringLiteral("harbour-kitchen.example")), qPrintable(paper));
        QVERIFY2(paper.contains(QRegularExpression(QStringLiteral("2X +Cola +3\\.6"))), qPrintable(paper));
        QVERIFY2(paper.contains(QRegularExpression(QStringLiteral("Total: 7\\.2"))), qPrintable(paper));
        // Asked a second time because the work period, connection and printing steps ran after the
        // first check and may log errors of their own.
        QCOMPARE(kiosk.errorsLogged(), QStringList());
    }

    // Only the cents decide: 13.00 is accepted although the whole amount is 13, while 113.13 is
    // declined. The 1.13 row catches careless arithmetic, as 1.13 times 100 is slightly below 113
    // in a double and cutting it off would give 12 cents. A payment without a readable amount is
    // declined, not left unanswered.
    void theCardTerminalDeclinesAmountsWhoseCentsAre13_data() {
        QTest::addColumn<QByteArray>("payment");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("12.50") << QByteArray(R"(?[{"payment_type":2,"payment_amount":12.5,"payment_desc":"Card"}]|)") << QByteArray("999*");
        QTest::newRow("13.00") << QByteArray(R"(?[{"payment_amount":13.0}]|)") << QByteArray("999*");
        QTest::newRow("12.13") << QByteArray(R"(?[{"payment_amount":12.13}]|)") << QByteArray("666*declined");
        QTest::newRow("1.13") << QByteArray(R"(?[{"payment_amount":1.13}]|)") << QByteArray("666*declined");
        QTest::newRow("113.13") << QByteArray(R"(?[{"payment_amount":113.13}]|)") << QByteArray("666*declined");
        QTest::newRow("no amount") << QByteArray(R"(?[{"payment_desc":"Card"}]|)") << QByteArray("666*declined");
        QTest::newRow("not JSON") << QByteArray("?[oops|") << QByteArray("666*declined");
    }
    // Qt Test runs this once for every row of the function with the same name and the suffix
    // _data.
    void theCardTerminalDeclinesAmountsWhoseCentsAre13() {
        QFETCH(QByteArray, payment);
        QFETCH(QByteArray, answer);
        DemoCardTerminal terminal;
        // Without the delay the answer comes at once and the rows run quickly.
        terminal.answerDelayMs = 0;
        QVERIFY(terminal.listen());
        QTcpSocket socket;
        socket.connectToHost(terminal.host(), terminal.port());
        QVERIFY(socket.waitForConnected(TestWait::boundMs));
        // The basket lines come first, as the kiosk sends them.
        socket.write(R"(^[{"item_name":"Cola","item_price":2.8,"item_quantity":1}]!)" + payment);
        QByteArray received;
        // Waits with the event loop running and gathers bytes until something has arrived. The
        // basket alone gets no answer of its own here: the text received must equal the answer to
        // the payment.
        QVERIFY(QTest::qWaitFor([&] { return !(received += socket.readAll()).isEmpty(); }, TestWait::boundMs));
        QCOMPARE(received, answer);
    }

    // The demo's cloud finds a product's portions and option groups through an index of its
    // menu; its answers are those a scan of the same lists gives: products with several
    // rows, with one, and a product the menu does not have.
    void theIndexedMenuAnswersAsAScanOfTheSameLists() {
        // Both clouds hold the same lists and accept the same secret, so one request can be sent
        // to either, and a difference between the answers can only come from how the rows are
        // found.
        DemoCloud indexed;
        CloudDouble scanned;
        scanned.adminSecret = indexed.adminSecret;
        scanned.portions = indexed.portions;
        scanned.tagGroupMaps = indexed.tagGroupMaps;
        QVERIFY(indexed.listen() && scanned.listen());
        // Starts with an id for the product the menu does not have. Being a set, it asks once for
        // a product that has several portion rows.
        QSet<qint64> products{999999};
        for (const Json& row : indexed.portions) products.insert(row.at("productId").get<qint64>());
        QNetworkAccessManager network;
        // Posts the query as the kiosk's client would, with the cloud's own secret in the header,
        // and returns the raw bytes. Comparing bytes also catches rows that come back in another
        // order.
        const auto answerOf = [&network](const CloudDouble& cloud, const Json& body) {
            QNetworkRequest request(cloud.url(QStringLiteral("/v1/graphql")));
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            request.setRawHeader("x-hasura-admin-secret", cloud.adminSecret.toUtf8());
            std::unique_ptr<QNetworkReply> reply(network.post(request, QByteArray::fromStdString(body.dump())));
            QCoro::waitFor(qCoro(reply.get()).waitForFinished(std::chrono::seconds(20)));
            return reply->readAll();
        };
        const Queries queries;
        std::size_t portions = 0, links = 0;
        for (const qint64 product : products) {
            const QByteArray portionAnswer = answerOf(indexed, *queries.getPortions(product).body);
            QCOMPARE(portionAnswer, answerOf(scanned, *queries.getPortions(product).body));
            const QByteArray linkAnswer = answerOf(indexed, *queries.getProductTagGroups(product).body);
            QCOMPARE(linkAnswer, answerOf(scanned, *queries.getProductTagGroups(product).body));
            const Json portionRows = Json::parse(portionAnswer.toStdString(), nullptr, false).value("data", Json::object()).value("Portions", Json());
            const Json linkRows = Json::parse(linkAnswer.toStdString(), nullptr, false).value("data", Json::object()).value("TagGroupMaps", Json());
            // Two equal error answers would pass the comparisons above, so both results must also
            // be real lists of rows. For the unknown product these lists are empty.
            QVERIFY2(portionRows.is_array() && linkRows.is_array(), portionAnswer.constData());
            portions += portionRows.size();
            links += linkRows.size();
        }
        // Each row belongs to one product, so the rows found per product must add up to the full
        // lists. This shows that the matching answers were not simply all empty.
        QCOMPARE(portions, indexed.portions.size());
        QCOMPARE(links, indexed.tagGroupMaps.size());
    }

    void everyTextOfTheCatalogueHasATurkishText() {
        const Json turkish = DemoTexts::turkish();
        // Goes by the catalogue and not by the translation, so a key missing from the Turkish
        // texts is found. An empty text counts as missing, and the failure prints the key.
        for (const CurrentLanguageText& text : CurrentLanguageTexts::all()) {
            const auto it = turkish.find(text.key);
            QVERIFY2(it != turkish.end() && it->is_string() && !it->get<std::string>().empty(), text.key);
        }
        const CurrentLanguageModel model = CurrentLanguageModel::fromJson(turkish);
        // One text is followed into the model for both languages, which would show the two sets
        // being swapped.
        QCOMPARE(model.pay, QStringLiteral("Öde"));
        QCOMPARE(CurrentLanguageModel::fromJson(DemoTexts::english()).pay, QStringLiteral("Pay"));
    }

    void theProgramServesUntilStoppedAndWritesTheKioskSettings() {
        DemoPeersProcess peers;
        // Returns true only after the settings file has appeared and given at least one variable,
        // so the checks below need no waiting of their own.
        QVERIFY(peers.start());
        QCOMPARE(peers.malformed, QStringList());
        const QMap<QString, QString>& settings = peers.settings;
        for (const char* name : {"KIOSK_CLOUD_GRAPHQLURL", "KIOSK_CLOUD_RESTURL", "KIOSK_CLOUD_ADMINSECRET", "KIOSK_MEDIA_IMAGEBASEURL",
                                 "KIOSK_UPDATE_BASEURL", "KIOSK_LOGCOLLECTOR_HOST", "KIOSK_LOGCOLLECTOR_PORT", "KIOSK_INGENICO_HOST",
                                 "KIOSK_INGENICO_PORT", "KIOSK_PRINTER_PORT", "KIOSK_DEMO_MESSAGESERVERADDRESS", "KIOSK_DEMO_MESSAGEPORT",
                                 "KIOSK_DEMO_USERNAME", "KIOSK_DEMO_PASSWORD"})
            QVERIFY2(!settings.value(QLatin1String(name)).isEmpty(), name);
        for (const char* name : {"KIOSK_LOGCOLLECTOR_HOST", "KIOSK_INGENICO_HOST", "KIOSK_DEMO_MESSAGESERVERADDRESS"})
            QCOMPARE(settings.value(QLatin1String(name)), QStringLiteral("127.0.0.1"));

        // It answers: the update manifest names the kiosk's own version.
        QNetworkAccessManager network;
        // The reply is owned here and declared after the network manager, so it is deleted first.
        std::unique_ptr<QNetworkReply> reply(
            network.get(QNetworkRequest(QUrl(settings.value(QStringLiteral("KIOSK_UPDATE_BASEURL")) + DemoCloud::manifestPath))));
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(JsonRead::parse(reply->readAll()).value("version", std::string()), std::string(KIOSK_VERSION));

        QVERIFY(peers.program.state() == QProcess::Running);
        // Stopped here and not left to the destructor, which falls back to killing the program and
        // would hide one that ignores the request to end.
        peers.program.terminate();
        QVERIFY(peers.program.waitForFinished(TestWait::boundMs));
    }
};

KIOSK_TEST(DemoPeersTest)
#include "tst_demopeers.moc"
