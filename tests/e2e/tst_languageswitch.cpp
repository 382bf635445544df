#include "E2eWorld.h"
#include "TestMain.h"
#include "state/LanguageProvider.h"

#include <QTest>

namespace {

#define STEP(step) KIOSK_RIG_STEP(w.kiosk, step)

// The demo restaurant's sheet titles, in its first language and in Turkish.
const QString orderTypeTitle = QStringLiteral("How would you like to receive your order?");
const QString orderTypeTitleTurkish = QStringLiteral("Siparişinizi nasıl almak istersiniz?");
const QString paymentTypeTitle = QStringLiteral("Select Payment Type");
const QString paymentTypeTitleTurkish = QStringLiteral("Ödeme Türünü Seçin");

const QString sheetPage = QStringLiteral("OrderStartSheet");

}  // namespace

// A customer who changes the language from the bar of a sheet of the order start reads that
// sheet in the new language as soon as the language dialog has closed, and the order-type sheet
// too when they go back to it from the payment-type sheet. On X11 the taps are the X server's.
class LanguageSwitchTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { REQUIRE_PRIVATE_KEYRING(); }
    void cleanupTestCase() { m_world.reset(); }

    void aSheetIsWordedInTheLanguageChosenOnIt_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("order-type sheet") << QStringLiteral("orderTypeSheet") << orderTypeTitle << orderTypeTitleTurkish;
        QTest::newRow("payment-type sheet") << QStringLiteral("paymentTypeSheet") << paymentTypeTitle << paymentTypeTitleTurkish;
    }
    void aSheetIsWordedInTheLanguageChosenOnIt() {
        QFETCH(QString, sheet);
        QFETCH(QString, before);
        QFETCH(QString, after);
        E2eWorld& w = world();
        if (QTest::currentTestFailed()) return;
        KioskRig& k = w.kiosk;
        QCOMPARE(GVariables::languageProvider().locale(), QStringLiteral("en"));  // a new customer's
        const auto title = [&k](const QString& name) { return k.text(name, QStringLiteral("sheetTitle")); };

        STEP(k.tap(QStringLiteral("adsCarousel")));
        STEP(k.waitFor(QStringLiteral("orderTypeSheet")));
        if (sheet == QLatin1String("paymentTypeSheet")) {
            STEP(k.chooseTile(QStringLiteral("orderTypeSheet"), QStringLiteral("Eat Here")));
            STEP(k.waitFor(sheet));
        }
        STEP(k.waitUntil([] { return KioskRig::topSettled(); }, QStringLiteral("the sheet open")));
        QCOMPARE(title(sheet), before);

        STEP(k.tap(sheet, QStringLiteral("languageButton")));
        STEP(k.waitForPage(QStringLiteral("ChoiceDialog")));
        STEP(k.tapShowing(QStringLiteral("choice"), QStringLiteral("choiceText"), QStringLiteral("TR")));
        STEP(k.waitUntil([] { return KioskRig::topPage() == sheetPage && KioskRig::topSettled(); }, QStringLiteral("the sheet again")));
        QCOMPARE(GVariables::languageProvider().locale(), QStringLiteral("tr"));
        QCOMPARE(title(sheet), after);

        if (sheet == QLatin1String("paymentTypeSheet")) {
            // Back on the order-type sheet, which lay under it while the language changed.
            STEP(k.tap(sheet, QStringLiteral("backButton")));
            STEP(k.waitUntil([&k] { return KioskRig::stack().size() == 2 && !k.item(QStringLiteral("paymentTypeSheet")); },
                             QStringLiteral("the order-type sheet again")));
            QCOMPARE(title(QStringLiteral("orderTypeSheet")), orderTypeTitleTurkish);
        }
    }

private:
    // The kiosk of the first setup, at the attract screen with the first language current.
    E2eWorld& world() { return E2eWorld::demoForNextCustomer(m_world); }

    std::unique_ptr<E2eWorld> m_world;
};

KIOSK_TEST(LanguageSwitchTest)
#include "tst_languageswitch.moc"
// Compiled in one batch with the area's other files, which define steps of their own.
#undef STEP
