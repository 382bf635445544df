#include "DemoPeersProcess.h"
#include "KioskRig.h"
#include "SettingsInEnvironment.h"
#include "TestMain.h"
#include "core/GVariables.h"
#include "state/BasketProvider.h"
#include "ui/DialogService.h"

#include <QDir>
#include <QFile>
#include <QTest>

// The demo as a newcomer runs it, in short: the kiosk-demo-peers program started as the demo
// script starts it, the kiosk with throw-away folders and keyring pointed at it through the
// settings file the program wrote, one cash order placed by tapping the pages, and its receipt
// found as text in the receipts folder.
class DemoSmokeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneCashOrderPrintsItsReceiptIntoTheFolder() {
        REQUIRE_PRIVATE_KEYRING();
        DemoPeersProcess peers;
        QVERIFY(peers.start());
        QCOMPARE(peers.malformed, QStringList());
        SettingsInEnvironment settings({});
        settings.addVariables(peers.settings);

        KioskRig kiosk;
        QVERIFY2(kiosk.open(), kiosk.why());
        GVariables::dialogService().orderDoneMs = 100;
        QVERIFY2(kiosk.firstSetup(), kiosk.why());
        QVERIFY2(kiosk.startOrder(QStringLiteral("Take Away"), QStringLiteral("Cash")), kiosk.why());
        QVERIFY2(kiosk.chooseCategory(QStringLiteral("Drinks")), kiosk.why());
        QVERIFY2(kiosk.tapProduct(QStringLiteral("Sparkling Water")), kiosk.why());
        QVERIFY2(kiosk.waitUntil([] { return GVariables::basketProvider().basket().size() == 1; }, QStringLiteral("the water in the basket")),
                 kiosk.why());
        QVERIFY2(kiosk.openBasket(), kiosk.why());
        QVERIFY2(kiosk.tap(QStringLiteral("payButton")), kiosk.why());

        const QDir folder(peers.receipts);
        QVERIFY2(kiosk.waitUntil([&folder] { return !folder.entryList(QDir::Files).isEmpty(); }, QStringLiteral("a receipt file")),
                 kiosk.why());
        QVERIFY2(kiosk.waitForPage(QStringLiteral("HomeAdsView")), kiosk.why());
        const QStringList files = folder.entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QFile receipt(folder.filePath(files.first()));
        QVERIFY(receipt.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString paper = QString::fromUtf8(receipt.readAll());
        for (const char* expected : {"VelmoPOS", "harbour-kitchen.example", "1X", "Sparkling Water", "* 0.5 l", "Total: 2.4", "Thank you"})
            QVERIFY2(paper.contains(QLatin1String(expected)), qPrintable(QStringLiteral("%1 missing from:\n%2").arg(QLatin1String(expected), paper)));
        QVERIFY(GVariables::basketProvider().basket().isEmpty());
    }
};

KIOSK_TEST(DemoSmokeTest)
#include "tst_demosmoke.moc"
