/*
 * Drives the basket sheet with mouse events in an offscreen window and checks its rows, dialogs,
 * totals, sizes and payment. A typical case builds a BasketWindow, fills the shared basket
 * provider, calls show and then openSheet, and reads the outcome from the screen model, the named
 * QML items and the navigator's top route. The fixture comes first because it sets up the registry
 * behind GVariables. Reads of portions, dialogs and closing sheets finish later than the tap that
 * starts them, so the checks wait with settle or the QTRY macros.
 */
#include "TestWorld.h"
#include "BasketFixture.h"
#include "TestMain.h"
#include "models/CurrentLanguageModel.h"
#include "models/DeviceInfoModel.h"

#include <QSignalSpy>

using namespace BasketFixture;

// Lets these types serve as columns of the data tables below, which carry their values through the
// metatype system.
Q_DECLARE_METATYPE(QList<ProductModel>)
Q_DECLARE_METATYPE(PlatformProfile)

// The basket sheet in the kiosk's root window offscreen, opened as the basket button opens
// it and driven by the objectNames of its controls.
class BasketSheetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Has to run before the first BasketWindow, whose constructor loads Main.qml. The registration
    // sits behind a static, so a further call in the same process does nothing.
    void initTestCase() { registerScreens(); }

    // Each line takes a different path through the portion lookup: 11 is found with a display
    // name, 99 is not in the cache, and 13 is found with a point-of-sale name only. The rows keep
    // the order in which the lines were added.
    void theRowsShowNamePortionAndTags() {
        BasketWindow f;
        QVERIFY(f.window);
        BasketProvider& basket = GVariables::basketProvider();
        // The tag counts separate the text rules from the price rules. A count of 1 shows the bare
        // name, 3 appends "  x3" with two spaces, and 0 still shows the name but adds nothing to
        // the total.
        basket.addItemToBasket(line(1, 11, 5.0, 2, "Burger",
                                    {chosenTag(101, "Ketchup", 0.0, 1), chosenTag(102, "Cheese", 0.5, 3), chosenTag(103, "Onion", 0.2, 0)}));
        basket.addItemToBasket(line(2, 99, 2.0, std::nullopt, "Tea", {chosenTag(201, "Lemon", 0.0, 2)}));
        ProductModel nameless = line(3, 13, 1.0, 1);
        nameless.displayName.reset();
        basket.addItemToBasket(nameless);
        f.show(1080, 1920);
        BasketScreenModel* model = f.openSheet();
        QVERIFY(model);

        // The rows can be read at once because openSheet has already waited for the pending
        // portion reads. Before that, a row's portion name might not have arrived.
        const QVariantMap burger = model->lines().row(0);
        QCOMPARE(burger.value("name").toString(), QStringLiteral("Burger"));
        QCOMPARE(burger.value("portionName").toString(), QStringLiteral("Normal"));
        QCOMPARE(burger.value("tagTexts").toStringList(), (QStringList{"Ketchup", "Cheese  x3", "Onion"}));
        QCOMPARE(burger.value("quantityText").toString(), QStringLiteral("2"));
        QCOMPARE(burger.value("totalText").toString(), QStringLiteral("13.00"));  // (5 + 0.5 x 3 + 0.2 x 0) x 2
        QCOMPARE(burger.value("onlyLine").toBool(), false);
        // No portion 99 in the cache: neither portion nor tags, a null quantity shows 0.
        const QVariantMap tea = model->lines().row(1);
        QCOMPARE(tea.value("portionName").toString(), QString());
        QCOMPARE(tea.value("tagTexts").toStringList(), QStringList());
        QCOMPARE(tea.value("quantityText").toString(), QStringLiteral("0"));
        QVERIFY(tea.value("picture").toUrl().toString().endsWith(QLatin1String("place_holder.png")));
        // Without names: the portion's point-of-sale name, the product's "Unknown".
        const QVariantMap third = model->lines().row(2);
        QCOMPARE(third.value("name").toString(), QStringLiteral("Unknown"));
        QCOMPARE(third.value("portionName").toString(), QStringLiteral("KIDS"));

        QCOMPARE(f.lineItem(0, "linePortion")->property("text").toString(), QStringLiteral("Normal"));
        // A line without a portion has no visible label at all, rather than an empty one, so the
        // lookup returns null.
        QVERIFY(!f.lineItem(1, "linePortion"));
        QCOMPARE(f.lineItem(1, "lineQuantity")->property("text").toString(), QStringLiteral("0"));
        QCOMPARE(f.lineItem(0, "lineTotal")->property("text").toString(), QStringLiteral("13.00"));
    }

    // An invalid QVariant stands for a field left unset. The id decides first: without one the
    // text is empty even if a display name is present. With one, the display name wins over
    // velmoName, and "Unknown" is the last resort.
    void thePortionTextTable_data() {
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<QVariant>("displayName");
        QTest::addColumn<QVariant>("velmoName");
        QTest::addColumn<QString>("text");
        QTest::newRow("found, named") << QVariant(4) << QVariant("Small") << QVariant("SMALL") << "Small";
        QTest::newRow("found, point-of-sale name only") << QVariant(4) << QVariant() << QVariant("SMALL") << "SMALL";
        QTest::newRow("found, no name") << QVariant(4) << QVariant() << QVariant() << "Unknown";
        QTest::newRow("not found") << QVariant() << QVariant("Small") << QVariant() << "";
    }
    void thePortionTextTable() {
        QFETCH(QVariant, id);
        QFETCH(QVariant, displayName);
        QFETCH(QVariant, velmoName);
        QFETCH(QString, text);
        PortionModel p;
        // Only valid values are assigned, so the optional fields of the model stay unset for the
        // others instead of becoming 0 or an empty string.
        if (id.isValid()) p.id = id.toLongLong();
        if (displayName.isValid()) p.displayName = displayName.toString();
        if (velmoName.isValid()) p.velmoName = velmoName.toString();
        QCOMPARE(BasketLineListModel::portionText(p, CurrentLanguageModel{}), text);
    }

    void aLineIsReadFromTheCacheOnEveryBuild() {
        BasketWindow f;
        BasketViewModel viewModel;
        QCOMPARE(waitForTask(viewModel.getPortion(12)).displayName, QStringLiteral("Large"));
        // A miss is reported as a portion without an id, not as an error. Asking without an id
        // gives the same result, so callers have a single case to test for.
        QVERIFY(!waitForTask(viewModel.getPortion(98)).id);
        QVERIFY(!waitForTask(viewModel.getPortion(std::nullopt)).id);

        GVariables::basketProvider().addItemToBasket(line(1, 11, 5.0, 1));
        f.show(1080, 1920);
        BasketScreenModel* model = f.openSheet();
        // A portion renamed in the cache shows at the next change of the basket.
        Database& d = f.database();
        d.deleteAll(d.portionsTable());
        d.insert(d.portionsTable(), PortionsTableData{.id = 11, .displayName = QStringLiteral("Regular"), .productId = 1});
        // The increase is the basket change that makes the rows read their portions again. The
        // settle after it waits until no read is pending, otherwise the old name "Normal" could
        // still be in the row.
        GVariables::basketProvider().increaseItem(GVariables::basketProvider().basket().first());
        f.settle();
        QCOMPARE(model->lines().row(0).value("portionName").toString(), QStringLiteral("Regular"));
    }

    // The quantity stepper and the delete icon, through the real delete dialog.
    void theStepperAndDeleteTable_data() {
        // A step is either an action and a row number, such as "minus 0", or the answer "yes" or
        // "no" to the open dialog. The expected quantities come in row order, with -1 for a null
        // quantity because quantities() reports it that way.
        QTest::addColumn<QList<ProductModel>>("lines");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<qint64>>("after");
        QTest::addColumn<bool>("sheetOpen");

        const ProductModel two = line(1, 11, 5.0, 2);
        const ProductModel one = line(1, 11, 5.0, 1);
        const ProductModel tea = line(2, 12, 2.0, 1, "Tea");
        // Above 1 the minus button only counts down: 2 becomes 1, the tea keeps its 1, and no
        // answer step is needed.
        QTest::newRow("2 to 1 without a dialog") << QList{two, tea} << QStringList{"minus 0"} << QList<qint64>{1, 1} << true;
        QTest::newRow("1 asks, No keeps it") << QList{one, tea} << QStringList{"minus 0", "no"} << QList<qint64>{1, 1} << true;
        QTest::newRow("1 asks, Yes deletes it") << QList{one, tea} << QStringList{"minus 0", "yes"} << QList<qint64>{1} << true;
        // Minus on a null quantity asks as it does for 1. After No the quantity is still null, not
        // 0, hence the -1 in the expected list.
        QTest::newRow("a null quantity asks") << QList{line(1, 11, 5.0, std::nullopt), tea} << QStringList{"minus 0", "no"}
                                              << QList<qint64>{-1, 1} << true;
        // Plus treats a null quantity as 0, so one tap gives 1.
        QTest::newRow("a null quantity, plus makes 1") << QList{line(1, 11, 5.0, std::nullopt), tea} << QStringList{"plus 0"}
                                                       << QList<qint64>{1, 1} << true;
        // Each tap changes its own row only: 2 becomes 3 in the first and 1 becomes 2 in the
        // second.
        QTest::newRow("plus adds one unit") << QList{two, tea} << QStringList{"plus 0", "plus 1"} << QList<qint64>{3, 2} << true;
        // One product, two portions: each line keeps its own count.
        QTest::newRow("two portions: minus on the second") << QList{one, line(1, 12, 6.0, 3)} << QStringList{"minus 1"}
                                                           << QList<qint64>{1, 2} << true;
        // Both lines have product id 1, so the deletion has to tell them apart by portion.
        // Matching on the product alone could not leave exactly the second line with its 3 units.
        QTest::newRow("two portions: minus on the first asks") << QList{one, line(1, 12, 6.0, 3)} << QStringList{"minus 0", "yes"}
                                                               << QList<qint64>{3} << true;
        QTest::newRow("the delete icon, No") << QList{two, tea} << QStringList{"delete 0", "no"} << QList<qint64>{2, 1} << true;
        QTest::newRow("the delete icon, Yes") << QList{two, tea} << QStringList{"delete 1", "yes"} << QList<qint64>{2} << true;
        // Deleting the last line also closes the sheet, whichever control started it. This is why
        // the expected sheetOpen is false exactly where the expected list is empty.
        QTest::newRow("the only line by the delete icon") << QList{two} << QStringList{"delete 0", "yes"} << QList<qint64>{} << false;
        QTest::newRow("the only line by minus") << QList{one} << QStringList{"minus 0", "yes"} << QList<qint64>{} << false;
        // A product without portions reaches the basket without a chosen portion.
        const ProductModel plain = line(3, std::nullopt, 3.0, 2, "Water");
        QTest::newRow("no portion: minus") << QList{plain, tea} << QStringList{"minus 0"} << QList<qint64>{1, 1} << true;
        // A missing portion id has to match as a value of its own, or a line without a portion
        // could be neither reduced nor deleted.
        QTest::newRow("no portion: minus to delete") << QList{line(3, std::nullopt, 3.0, 1, "Water"), tea}
                                                     << QStringList{"minus 0", "yes"} << QList<qint64>{1} << true;
        QTest::newRow("no portion: the delete icon") << QList{plain, tea} << QStringList{"delete 0", "yes"} << QList<qint64>{1} << true;
        QTest::newRow("no portion: the only line") << QList{plain} << QStringList{"delete 0", "yes"} << QList<qint64>{} << false;
    }
    void theStepperAndDeleteTable() {
        QFETCH(QList<ProductModel>, lines);
        QFETCH(QStringList, steps);
        QFETCH(QList<qint64>, after);
        QFETCH(bool, sheetOpen);
        BasketWindow f;
        // The lines go in before the sheet opens and in table order, so the row numbers in the
        // steps refer to positions in this list.
        for (const ProductModel& l : lines) GVariables::basketProvider().addItemToBasket(l);
        f.show(1080, 1920);
        QVERIFY(f.openSheet());
        // Counting starts once the sheet is open, so the notification that goes with opening is
        // left out and a later one can be put down to the steps.
        int inBasketNotes = 0;
        connect(&GVariables::settingProvider(), &SettingProvider::changed, this, [&] { ++inBasketNotes; });

        for (const QString& step : steps) {
            const QStringList parts = step.split(QLatin1Char(' '));
            const QString& action = parts.first();
            if (action == QLatin1String("yes") || action == QLatin1String("no")) {
                // The dialog opens after the tap has returned, so its button must not be looked up
                // before the dialog is the top route. The button's name is built from the answer:
                // "yes" gives "yesButton".
                QTRY_COMPARE(f.topSource(), QStringLiteral("AlertDialog.qml"));
                f.tap(action + QStringLiteral("Button"));
            } else {
                const int row = parts.at(1).toInt();
                const char* name = action == QLatin1String("minus") ? "lineMinus" : action == QLatin1String("plus") ? "linePlus" : "lineDelete";
                f.tapLine(row, QLatin1String(name));
            }
            // The next step may address a row that this one moved or changed, so the portion reads
            // and the drawing have to finish first.
            f.settle();
        }
        // A confirmed deletion goes on after the dialog has closed, so the basket and the sheet
        // may reach their final state a little later than the last tap.
        QTRY_COMPARE(quantities(), after);
        QTRY_COMPARE(f.sheetOpen(), sheetOpen);
        QCOMPARE(f.topSource(), sheetOpen ? QStringLiteral("BasketSheet.qml") : QStringLiteral("SplashScreen.qml"));
        // The top route alone would not show a dialog frame left visible beneath it, so the frame
        // is looked for by name as well.
        QVERIFY(!f.item(QStringLiteral("alertFrame")));
        if (!sheetOpen) {
            QVERIFY(f.open.back().isReady());  // the opener's wait ended: inBasket is off again
            QVERIFY(inBasketNotes > 0);
        }
        // The rows follow the basket.
        if (sheetOpen) QCOMPARE(f.sheetModel()->lines().count(), int(after.size()));
    }

    // Two lines with 3 and 1 units give a badge of 2, not 4. The property is read by name too,
    // since that is how QML gets the value. No window is needed for this.
    void theBadgeCountsLinesNotUnits() {
        TestWorld world;
        BasketProvider& basket = GVariables::basketProvider();
        basket.addItemToBasket(line(1, 11, 5.0, 3));
        basket.addItemToBasket(line(2, 12, 2.0, 1));
        QCOMPARE(basket.count(), 2);
        QCOMPARE(basket.property("count").toInt(), 2);
    }

    void theSheetOpensAndClosesWithTheSettingsStateTold() {
        BasketWindow f;
        GVariables::basketProvider().addItemToBasket(line(1, 11, 5.0, 1));
        f.show(1080, 1920);
        // The spy is created after show, because show sets the orientation and may itself cause
        // notifications.
        QSignalSpy told(&GVariables::settingProvider(), &SettingProvider::changed);
        f.openSheet();
        // Told before it opened (the sheet's first build may also tell the window's state).
        QVERIFY(told.count() >= 1);
        // Opening may notify more than once, so the count is taken here as a base. Closing then
        // has to add exactly one.
        const qsizetype toldOpen = told.count();
        RouteHandle* sheet = GVariables::navigator().top();
        QCOMPARE(int(sheet->kind()), int(RouteKind::BottomSheet));
        // 9/16 of the screen's height at the bottom.
        QQuickItem* panel = f.item(QStringLiteral("basketSheet"));
        // For a height of 1920 this is 1080, so the risen sheet covers the scene from y = 840 down
        // to 1920.
        QCOMPARE(panel->height(), 1920.0 * 9 / 16);
        // Once its slide in has ended: a loaded machine may draw its last frames late.
        QTRY_COMPARE(panel->mapToScene(QPointF(0, panel->height())).y(), 1920.0);
        QVERIFY(f.item(QStringLiteral("basketPortrait")));

        // A tap above the sheet closes it.
        QVERIFY(waitForSettledScreen());
        // The point at y = 100 lies well above the sheet's top edge at 840, so the click lands
        // outside the panel.
        QTest::mouseClick(f.window, Qt::LeftButton, {}, QPoint(500, 100));
        QTRY_VERIFY(!f.sheetOpen());
        QVERIFY(f.open.back().isReady());
        QCOMPARE(told.count(), toldOpen + 1);
        // Closing the sheet does not empty the basket.
        QCOMPARE(GVariables::basketProvider().count(), 1);

        // The back button closes it too; a tap on the sheet itself does not.
        f.openSheet();
        f.tap(QStringLiteral("basketTitle"));
        QVERIFY(f.sheetOpen());
        f.tap(QStringLiteral("backButton"));
        QTRY_VERIFY(!f.sheetOpen());
        // Only the page under the sheet is left, so neither opening has left a route behind.
        QCOMPARE(GVariables::navigator().depth(), 1);
    }

    void aDragDownClosesTheSheet() {
        BasketWindow f;
        GVariables::basketProvider().addItemToBasket(line(1, 11, 5.0, 1));
        f.show(1080, 1920);
        f.openSheet();
        QQuickItem* title = f.item(QStringLiteral("basketTitle"));
        // The press has to be given in window coordinates, so the title's centre is mapped to the
        // scene before the drag begins.
        QPoint at = title->mapToScene(QPointF(title->width() / 2, title->height() / 2)).toPoint();
        QVERIFY(waitForSettledScreen());
        QTest::mousePress(f.window, Qt::LeftButton, {}, at);
        // Twenty moves of 20 pixels, each after a delay of 10 ms, pull the sheet down by 400
        // pixels in about 200 ms. The small steps imitate a finger, and the release happens at the
        // last point reached.
        for (int i = 0; i < 20; ++i) {
            at.ry() += 20;
            QTest::mouseMove(f.window, at, 10);
        }
        QTest::mouseRelease(f.window, Qt::LeftButton, {}, at);
        QTRY_VERIFY(!f.sheetOpen());
        QCOMPARE(GVariables::basketProvider().count(), 1);
    }

    void theEditIconOpensTheLineInEditMode() {
        BasketWindow f;
        ProductModel burger = line(1, 11, 5.0, 2);
        PortionModel normal;
        normal.id = 11;
        normal.price = 0.0;
        normal.displayName = QStringLiteral("Normal");
        burger.portions = {normal};
        GVariables::basketProvider().addItemToBasket(burger);
        f.show(1080, 1920);
        f.openSheet();
        f.tapLine(0, QStringLiteral("lineEdit"));
        QTRY_COMPARE(f.topSource(), QStringLiteral("ProductDetailDialog.qml"));
        // The detail object is taken from the route's properties as a plain QObject and its isEdit
        // is read by name, so the test needs no knowledge of its class.
        QObject* detail = GVariables::navigator().top()->properties().value(QStringLiteral("detail")).value<QObject*>();
        QVERIFY(detail->property("isEdit").toBool());
    }

    void theFooterShowsTheChoicesAndTheTotal() {
        BasketWindow f;
        // The line comes to (5.00 + 1.00 x 1) x 2 = 12.00, the amount expected in each of the
        // total boxes below.
        GVariables::basketProvider().addItemToBasket(line(1, 11, 5.0, 2, "Burger", {chosenTag(1, "Egg", 1.0, 1)}));
        SettingsModel settings;
        settings.generalSettings.currency = QStringLiteral("EUR");
        settings.generalSettings.currencyPosition = 1;
        // In landscape this value would add the tax to the grand total. It is set here so that the
        // unchanged 12.00 proves the portrait footer ignores it.
        settings.generalSettings.vatStatus = false;
        settings.kioskThemeSettings.kioskTheme = KioskTheme{};
        // The colour is stored as six hex digits without a leading hash, and the model still has
        // to read it as 0x10, 0x20, 0x30.
        settings.kioskThemeSettings.kioskTheme->backgroundColor = QStringLiteral("102030");
        GVariables::settingProvider().setSettingsModel(settings);
        GVariables::settingProvider().setDeliveryType(QStringLiteral("Take Away"));
        f.show(1080, 1920);
        BasketScreenModel* model = f.openSheet();
        QCOMPARE(model->backgroundColor(), QColor(0x10, 0x20, 0x30));
        QCOMPARE(f.item("deliveryTypeBox")->property("value").toString(), QStringLiteral("Take Away"));
        // No payment type has been chosen at this point, and the box falls back to "Cash".
        QCOMPARE(f.item("paymentTypeBox")->property("value").toString(), QStringLiteral("Cash"));
        // The footer never shows the tax: every total there is the basket total.
        QCOMPARE(f.item("totalBox")->property("value").toString(), QStringLiteral("EUR 12.00"));
        QCOMPARE(findVisible(f.item("priceBoxTotal"), "amount")->property("text").toString(), QStringLiteral("EUR 12.00"));
        QCOMPARE(findVisible(f.item("priceBoxGrandTotal"), "amount")->property("text").toString(), QStringLiteral("EUR 12.00"));
        QVERIFY(!f.item("totalsTax"));

        // A chosen payment type without a display name still shows "Cash"; with one, its name.
        GVariables::settingProvider().setPaymentType(PaymentTypes{});
        QTRY_COMPARE(f.item("paymentTypeBox")->property("value").toString(), QStringLiteral("Cash"));
        PaymentTypes card;
        card.displayName = QStringLiteral("Card");
        GVariables::settingProvider().setPaymentType(card);
        // The sheet stays open while the payment type changes, so the box has to follow the
        // setting without being built again.
        QTRY_COMPARE(f.item("paymentTypeBox")->property("value").toString(), QStringLiteral("Card"));

        // A colour that is not one, and no theme: the light grey.
        settings.kioskThemeSettings.kioskTheme->backgroundColor = QStringLiteral("zzz");
        GVariables::settingProvider().setSettingsModel(settings);
        QCOMPARE(model->backgroundColor(), QColor(0xF5, 0xF5, 0xF5));
        GVariables::settingProvider().setSettingsModel(std::nullopt);
        QCOMPARE(model->backgroundColor(), QColor(0xF5, 0xF5, 0xF5));
    }

    // The landscape totals: the tax line by showVat, the grand total by vatStatus.
    void theLandscapeTotals_data() {
        // An invalid QVariant leaves the setting unset. The two settings act independently:
        // showVat decides only whether the tax line appears, and vatStatus only whether the tax is
        // added. The lines come to 8.00 x 2 + 4.00 = 20.00 and the tax to 2.00, so an excluded tax
        // gives 22.00 even while its line is hidden.
        QTest::addColumn<bool>("settings");
        QTest::addColumn<QVariant>("showVat");
        QTest::addColumn<QVariant>("vatStatus");
        QTest::addColumn<bool>("taxShown");
        QTest::addColumn<QString>("grandTotal");
        QTest::newRow("shown, included") << true << QVariant(true) << QVariant(true) << true << "20.00";
        QTest::newRow("hidden, excluded") << true << QVariant(false) << QVariant(false) << false << "22.00";
        QTest::newRow("shown, excluded") << true << QVariant(true) << QVariant(false) << true << "22.00";
        QTest::newRow("hidden, included") << true << QVariant(false) << QVariant(true) << false << "20.00";
        // An unset showVat counts as false, so the tax line stays hidden.
        QTest::newRow("no showVat value") << true << QVariant() << QVariant(true) << false << "20.00";
        // With no settings model at all the tax is neither shown nor added.
        QTest::newRow("no settings") << false << QVariant() << QVariant() << false << "20.00";
    }
    void theLandscapeTotals() {
        QFETCH(bool, settings);
        QFETCH(QVariant, showVat);
        QFETCH(QVariant, vatStatus);
        QFETCH(bool, taxShown);
        QFETCH(QString, grandTotal);
        BasketWindow f;
        GVariables::basketProvider().addItemToBasket(line(1, 11, 8.0, 2));
        GVariables::basketProvider().addItemToBasket(line(2, 12, 4.0, 1, "Tea"));
        // Having no settings model is a different case from having one with unset values, so the
        // setter is not called at all for the last row.
        if (settings) {
            SettingsModel model;
            if (showVat.isValid()) model.generalSettings.showVat = showVat.toBool();
            if (vatStatus.isValid()) model.generalSettings.vatStatus = vatStatus.toBool();
            GVariables::settingProvider().setSettingsModel(model);
        }
        // A width above the height makes show report landscape, which selects the layout with the
        // separate totals.
        f.show(1920, 1080);
        BasketScreenModel* model = f.openSheet();
        QVERIFY(model->landscape());
        QVERIFY(f.item("basketLandscape"));
        QVERIFY(!f.item("basketPortrait"));
        QCOMPARE(findVisible(f.item("totalsTotal"), "amount")->property("text").toString(), QStringLiteral("20.00"));
        // The item lookup returns null for a line that is not visible, so the pointer itself tells
        // whether the tax line is shown.
        QCOMPARE(bool(f.item("totalsTax")), taxShown);
        if (taxShown) QCOMPARE(findVisible(f.item("totalsTax"), "amount")->property("text").toString(), QStringLiteral("2.00"));
        QCOMPARE(findVisible(f.item("totalsGrandTotal"), "amount")->property("text").toString(), grandTotal);
        // The box labelled grand total shows the total without tax.
        QCOMPARE(f.item("totalBox")->property("value").toString(), QStringLiteral("20.00"));
    }

    void theSizesOfBothLayouts() {
        BasketWindow f;
        GVariables::basketProvider().addItemToBasket(line(1, 11, 8.0, 2));
        f.show(1080, 1920);
        BasketScreenModel* model = f.openSheet();
        // The sizes are shares of the screen. In portrait the product column is half of 1080, the
        // total column a fifth, the actions column a tenth, and the footer a fifth of 1920. The
        // name column's 370 is the 540 of the product column less the picture's 150 and another
        // 20.
        QVariantMap s = model->sizes();
        QCOMPARE(s.value("productColumn").toDouble(), 540.0);
        QCOMPARE(s.value("quantityColumn").toDouble(), 1080 * 0.11);
        QCOMPARE(s.value("totalColumn").toDouble(), 216.0);
        QCOMPARE(s.value("actionsColumn").toDouble(), 108.0);
        QCOMPARE(s.value("picture").toDouble(), 150.0);
        QCOMPARE(s.value("nameColumn").toDouble(), 370.0);
        QCOMPARE(s.value("footer").toDouble(), 384.0);
        QCOMPARE(s.value("infoBand").toDouble(), 1920 * 0.11);
        QCOMPARE(s.value("buttonBand").toDouble(), 1920 * 0.09);
        // Checks that the computed sizes also reach the drawn items, not just the model's map.
        QCOMPARE(f.item("basketBottomField")->height(), 384.0);
        QCOMPARE(f.lineItem(0, "linePicture")->width(), 150.0);
        QCOMPARE(model->totalsFontSize(), 24);

        // The new size goes to the window and to ScreenMetrics separately, as in show. The sheet
        // stays open, so this tests a change of layout in place.
        f.window->resize(1920, 1080);
        ScreenMetrics::instance().setScreenSize(1920, 1080);
        QTRY_VERIFY(model->landscape());
        // The map read earlier holds the portrait values, so it has to be fetched again after the
        // switch.
        s = model->sizes();
        QCOMPARE(s.value("productColumn").toDouble(), 1920 * 0.265);
        QCOMPARE(s.value("picture").toDouble(), 100.0);
        // The name column is 384 - 120 = 264 here: the 120 is the landscape picture's 100 and the
        // same further 20 as in portrait.
        QCOMPARE(s.value("nameColumn").toDouble(), 1920 * 0.2 - 120);
        QCOMPARE(s.value("strip").toDouble(), 1080 * 0.03);
        QCOMPARE(s.value("panel").toDouble(), 1920 * 0.74);
        QCOMPARE(s.value("sideColumn").toDouble(), 1920 * 0.26);
        QCOMPARE(s.value("sideGap").toDouble(), 54.0);
        QCOMPARE(s.value("sideButton").toDouble(), 1080 * 0.13);
        // The landscape items may appear later than the model's change of orientation, so their
        // presence is awaited before their width is read.
        QTRY_VERIFY(f.item("basketRightField"));
        QCOMPARE(f.item("basketRightField")->width(), 1920 * 0.26);
        // The red strip is decoded at the picture's own size, never enlarged to cover the strip.
        QTRY_COMPARE(f.item("basketStrip")->property("status").toInt(), 1);  // Image.Ready
        QCOMPARE(f.item("basketStrip")->property("sourceSize").toSize(), QSize(480, 1080));
        QTRY_COMPARE(f.lineItem(0, "linePicture")->width(), 100.0);

        // The profile is shared by the whole process. The fixture's destructor sets it back to
        // Desktop, so the smaller font does not carry over to the next case.
        setPlatformProfile(PlatformProfile::Tablet);
        QCOMPARE(model->totalsFontSize(), 18);
    }

    // The header row has the line rows' columns, the actions column included: the dividers
    // of all rows span the same width, from the same left edge.
    void theHeaderAndTheLinesShareTheirColumns_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("portrait") << 1080 << 1920;
        QTest::newRow("landscape") << 1920 << 1080;
    }
    void theHeaderAndTheLinesShareTheirColumns() {
        QFETCH(int, width);
        QFETCH(int, height);
        BasketWindow f;
        GVariables::basketProvider().addItemToBasket(line(1, 11, 8.0, 2));
        GVariables::basketProvider().addItemToBasket(line(2, 12, 3.0, 1));
        f.show(width, height);
        BasketScreenModel* model = f.openSheet();
        QVERIFY(model);
        const QVariantMap s = model->sizes();
        // In portrait the sum is 540 + 118.8 + 216 + 108 = 982.8, which a header on whole pixels
        // cannot match exactly. The comparison below therefore allows a difference of less than
        // one pixel.
        const double columns = s.value("productColumn").toDouble() + s.value("quantityColumn").toDouble() + s.value("totalColumn").toDouble() +
                               s.value("actionsColumn").toDouble();
        QQuickItem* header = f.item("basketHeader");
        QVERIFY(header);
        // The layout puts the header on whole pixels.
        const auto within = [](double a, double b) { return qAbs(a - b) < 1; };
        QVERIFY2(within(header->width(), columns), qPrintable(QStringLiteral("%1 wide for columns of %2").arg(header->width()).arg(columns)));
        for (int row = 0; row < 2; ++row) {
            // Inside this loop the name line means the row's item and hides the helper function
            // that built the products above.
            QQuickItem* line = f.item(QStringLiteral("basketLine%1").arg(row));
            QVERIFY(line);
            QVERIFY2(within(line->width(), columns), qPrintable(QStringLiteral("%1 wide for columns of %2").arg(line->width()).arg(columns)));
            // Equal widths are not enough, since a shifted row would still have its dividers out
            // of line. The left edges are compared in scene coordinates because the header and the
            // rows may have different parents.
            QVERIFY(within(line->mapToScene(QPointF(0, 0)).x(), header->mapToScene(QPointF(0, 0)).x()));
        }
    }

    // Pay with and without the device record's confirmation, from either layout.
    void payAsksFirstWhenTheDeviceRecordSaysSo_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("portrait") << 1080 << 1920;
        QTest::newRow("landscape") << 1920 << 1080;
    }
    void payAsksFirstWhenTheDeviceRecordSaysSo() {
        QFETCH(int, width);
        QFETCH(int, height);
        BasketWindow f;
        // The registry takes ownership through the unique_ptr, and the raw pointer is kept only to
        // read the counter. It stays valid while this service is installed. The replacement comes
        // after BasketWindow, which sets up the registry, and before the first Pay.
        auto* sends = new RecordingBasketService;
        GVariables::install<BasketService>(std::unique_ptr<BasketService>(sends));
        GVariables::basketProvider().addItemToBasket(line(1, 11, 8.0, 2));
        f.show(width, height);
        BasketScreenModel* model = f.openSheet();

        f.tap(QStringLiteral("payButton"));
        QTRY_COMPARE(sends->sends, 1);  // no device record: at once

        DeviceInfoModel device;
        // A record that says false behaves like a missing record: Pay sends without asking.
        device.confirmation = false;
        GVariables::settingProvider().setDeviceInfo(device);
        f.tap(QStringLiteral("payButton"));
        QTRY_COMPARE(sends->sends, 2);

        device.confirmation = true;
        GVariables::settingProvider().setDeviceInfo(device);
        f.tap(QStringLiteral("payButton"));
        QTRY_COMPARE(f.topSource(), QStringLiteral("MessageDialog.qml"));
        QCOMPARE(GVariables::navigator().top()->properties().value("message").toString(), QStringLiteral("Are you sure?"));
        f.tap(QStringLiteral("noButton"));
        // Once the sheet is on top again the refusal is complete, so an unchanged count of 2 shows
        // that No sent nothing.
        QTRY_COMPARE(f.topSource(), QStringLiteral("BasketSheet.qml"));
        QCOMPARE(sends->sends, 2);
        QCOMPARE(quantities(), QList<qint64>{2});

        f.tap(QStringLiteral("payButton"));
        QTRY_COMPARE(f.topSource(), QStringLiteral("MessageDialog.qml"));
        f.tap(QStringLiteral("yesButton"));
        // The counter rises only after Yes, from 2 to 3.
        QTRY_COMPARE(sends->sends, 3);
        // The confirmation had closed before the send started.
        QCOMPARE(f.topSource(), QStringLiteral("BasketSheet.qml"));

        // Pay pressed again while its confirmation is open asks nothing more and sends once.
        f.tap(QStringLiteral("payButton"));
        QTRY_COMPARE(f.topSource(), QStringLiteral("MessageDialog.qml"));
        // Taken with the confirmation already open, so a second one would raise the depth.
        const int depth = GVariables::navigator().depth();
        // The model is called directly because the open dialog covers the button, and a tap would
        // not reach it.
        model->payPressed();
        model->payPressed();
        QTest::qWait(50);  // no second confirmation comes
        QCOMPARE(GVariables::navigator().depth(), depth);
        f.tap(QStringLiteral("yesButton"));
        QTRY_COMPARE(sends->sends, 4);
        QTest::qWait(50);  // and no second send
        QCOMPARE(sends->sends, 4);
        QCOMPARE(f.topSource(), QStringLiteral("BasketSheet.qml"));
    }

    // The landscape Pay refuses a Worldline TIM type under the tablet rules only; the portrait
    // Pay never does.
    void theWorldlineRule_data() {
        QTest::addColumn<PlatformProfile>("profile");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("kind");  // -1: no payment type chosen
        QTest::addColumn<int>("sends");
        // The kind travels as an int so that -1 can stand for no choice, a value the enum type is
        // not asked to hold.
        const int worldline = int(PaymentTypeEnum::worldlineTim);
        // This is the one row that expects no send. Each of the other rows changes one of the
        // three conditions, the orientation, the profile or the payment kind, and the send goes
        // through.
        QTest::newRow("tablet, landscape, Worldline") << PlatformProfile::Tablet << true << worldline << 0;
        QTest::newRow("tablet, portrait, Worldline") << PlatformProfile::Tablet << false << worldline << 1;
        QTest::newRow("desktop, landscape, Worldline") << PlatformProfile::Desktop << true << worldline << 1;
        QTest::newRow("tablet, landscape, CCV") << PlatformProfile::Tablet << true << int(PaymentTypeEnum::ccv) << 1;
        QTest::newRow("tablet, landscape, none chosen") << PlatformProfile::Tablet << true << -1 << 1;
    }
    void theWorldlineRule() {
        QFETCH(PlatformProfile, profile);
        QFETCH(bool, landscape);
        QFETCH(int, kind);
        QFETCH(int, sends);
        BasketWindow f;
        auto* service = new RecordingBasketService;
        GVariables::install<BasketService>(std::unique_ptr<BasketService>(service));
        GVariables::basketProvider().addItemToBasket(line(1, 11, 8.0, 2));
        // A negative kind leaves the payment type unset, and the rule has to cope with that as
        // well.
        if (kind >= 0) {
            PaymentTypes type;
            type.displayName = QStringLiteral("Terminal");
            type.paymentKind = PaymentTypeEnum(kind);
            GVariables::settingProvider().setPaymentType(type);
        }
        // The profile is set after BasketWindow, whose constructor puts it back to Desktop, and
        // before show, so that the sheet is built under the rules being tested.
        setPlatformProfile(profile);
        ScreenMetrics::instance().refreshProfile();
        // The function looks at the profile and the payment kind but not at the orientation. For a
        // tablet in portrait with Worldline it returns true although the send still happens, so
        // only the landscape Pay may act on it.
        QCOMPARE(BasketScreenModel::landscapePayRefused(),
                 profile == PlatformProfile::Tablet && kind == int(PaymentTypeEnum::worldlineTim));
        f.show(landscape ? 1920 : 1080, landscape ? 1080 : 1920);
        f.openSheet();
        f.tap(QStringLiteral("payButton"));
        // A fixed wait is used because QTRY_COMPARE would pass at once for an expected 0, before a
        // late send could be noticed.
        QTest::qWait(50);  // a refused Pay sends nothing, however long one waits
        QCOMPARE(service->sends, sends);
        QCOMPARE(f.topSource(), QStringLiteral("BasketSheet.qml"));  // nothing shown for a refusal
        QCOMPARE(quantities(), QList<qint64>{2});
    }

    // The real send behind Pay: a failing one shows its error and leaves the basket as it was.
    void aFailedSendLeavesTheBasketAsItWas() {
        BasketWindow f;
        GVariables::basketProvider().addItemToBasket(line(1, 11, 8.0, 2));
        f.show(1080, 1920);
        f.openSheet();
        // A model of its own lets the test await pay() directly, which a tap on the button would
        // not allow. The basket service is not replaced here, so the real send runs.
        BasketScreenModel basket;
        waitForTask(basket.pay());  // no stored connection: the refresh fails
        QTRY_COMPARE(f.topSource(), QStringLiteral("MessageDialog.qml"));
        // The failure has to be logged under this stage as well as shown, and a dialog alone would
        // not pass.
        QVERIFY(!f.log->eventsWithStage(QStringLiteral("Sync Basket To Api")).isEmpty());
        // The quantity is still 2, so the customer could try to pay again without refilling the
        // basket.
        QCOMPARE(quantities(), QList<qint64>{2});
    }
};

KIOSK_TEST(BasketSheetTest)
#include "tst_basketsheet.moc"
