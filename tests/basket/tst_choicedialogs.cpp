/*
 * Tests for the kiosk's choice dialogs, run against a real window and the shared services in
 * GVariables. Apart from the size table, which calls static functions, a test builds a
 * BasketWindow, stores the records the dialog will read, shows the window and then opens a dialog.
 * Opening through the dialog service gives back a future, and the dialog's model is found through
 * the navigator's top route. A choice, the close button or a removed route completes that future,
 * after which the tests look at the settings, the language provider and the route stack. Records
 * go in before the dialog opens, because its entries come from them.
 */
#include "BasketFixture.h"
#include "CcvTerminalSimulator.h"
#include "CustomerLanguageRows.h"
#include "TestMain.h"
#include "core/SecureStorage.h"
#include "models/DeviceInfoModel.h"
#include "payment/ccv/CcvDeviceChannel.h"
#include "payment/ccv/CcvTerminalClient.h"
#include "state/LanguageProvider.h"
#include "ui/ChoiceDialogModel.h"

#include <QTcpServer>

using namespace BasketFixture;

// Makes the enum usable as a test data column: addColumn and QFETCH in the size table handle their
// values through Qt's meta-type system.
Q_DECLARE_METATYPE(ChoiceDialogModel::Kind)

namespace {

// The display name equals the name here, so one string serves for both the text shown on a button
// and the name found later in the settings. Pass another kind, or std::nullopt, where cash is not
// wanted.
PaymentTypes paymentType(const QString& name, std::optional<PaymentTypeEnum> kind = PaymentTypeEnum::cash) {
    PaymentTypes t;
    t.name = name;
    t.displayName = name;
    t.paymentKind = kind;
    return t;
}

// The model hangs on the top route as its "choices" property. The result is null when no route is
// open or the top route carries no such model, so a test that waits for a dialog can poll this.
// Fetch it anew for every dialog opened rather than keeping the pointer past a close.
ChoiceDialogModel* openDialog() {
    RouteHandle* top = GVariables::navigator().top();
    return top ? qobject_cast<ChoiceDialogModel*>(top->properties().value(QStringLiteral("choices")).value<QObject*>()) : nullptr;
}

QStringList texts(const ChoiceDialogModel& model) {
    QStringList list;
    for (const ChoiceDialogModel::Choice& c : model.choices()) list << c.text;
    return list;
}

// Same order as texts(), so position i in both lists describes the same choice.
QList<bool> selection(const ChoiceDialogModel& model) {
    QList<bool> list;
    for (const ChoiceDialogModel::Choice& c : model.choices()) list << c.selected;
    return list;
}

}  // namespace

// The language, payment-type and delivery-type dialogs, opened from the real basket sheet's
// boxes or through the dialog service, over the kiosk's root window offscreen.
class ChoiceDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerScreens(); }

    void theLanguageDialogOffersTheCustomerLanguages() {
        BasketWindow f;
        // The third row has no language code, which gives the "-" entry and the placeholder
        // picture below. It still has an index and can be chosen.
        storeCustomerLanguages({{1, "en", "Dine In", "Take Away"}, {2, "tr", "Restoranda", "Paket"}, {3, nullptr, "Hier", "Mit"}});
        f.show(1920, 1080);
        auto dialog = GVariables::dialogService().showChangeLanguage();
        // The model is there as soon as the call returns, so no wait is needed. The items on
        // screen appear later, which is why they are polled with QTRY_VERIFY.
        ChoiceDialogModel* model = openDialog();
        QVERIFY(model);
        QCOMPARE(texts(*model), (QStringList{"EN", "TR", "-"}));
        QCOMPARE(selection(*model), (QList<bool>{true, false, false}));  // the locale is "en"
        QCOMPARE(model->choices().at(1).picture, QUrl(QStringLiteral("qrc:/assets/flags/tr.png")));
        QCOMPARE(model->choices().at(2).picture, QUrl(QStringLiteral("qrc:/assets/images/place_holder.png")));
        QVERIFY(model->choices().at(0).icon.isEmpty());
        QTRY_VERIFY(f.item("choicePanel"));
        QVERIFY(f.item("choiceClose"));
        QCOMPARE(f.item("choiceTitle")->property("text").toString(), QStringLiteral("SELECT A LANGUAGE"));

        f.tap(QStringLiteral("choice1"));
        QTRY_VERIFY(dialog.isReady());
        QCOMPARE(GVariables::languageProvider().locale(), QStringLiteral("tr"));
        QCOMPARE(GVariables::languageProvider().currentLanguage().dineIn, QStringLiteral("Restoranda"));
        // Depth 1 is the page alone: the dialog's route is gone by the time the future is ready.
        QCOMPARE(GVariables::navigator().depth(), 1);

        // The entry without a language record makes the first language current.
        auto again = GVariables::dialogService().showChangeLanguage();
        // Index 1 is now highlighted because the first tap moved the locale from "en" to "tr".
        // This also makes the next step meaningful, as falling back to "en" is then a visible
        // change.
        QCOMPARE(selection(*openDialog()), (QList<bool>{false, true, false}));
        QTRY_VERIFY(f.item("choice2"));
        f.tap(QStringLiteral("choice2"));
        QTRY_VERIFY(again.isReady());
        QCOMPARE(GVariables::languageProvider().locale(), QStringLiteral("en"));

        // The close button and a tap outside change nothing.
        auto closed = GVariables::dialogService().showChangeLanguage();
        QTRY_VERIFY(f.item("choiceClose"));
        f.tap(QStringLiteral("choiceClose"));
        QTRY_VERIFY(closed.isReady());
        auto outside = GVariables::dialogService().showChangeLanguage();
        QTRY_VERIFY(f.item("choicePanel"));
        // The click below goes to a fixed window position and not to a named item, so the screen
        // has to come to rest first; otherwise it could land while the dialog is still moving into
        // place.
        QVERIFY(waitForSettledScreen());
        QTest::mouseClick(f.window, Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_VERIFY(outside.isReady());
        QCOMPARE(GVariables::languageProvider().locale(), QStringLiteral("en"));
    }

    // With no languages stored the dialog still opens, with a count of 0 and no buttons. Closing
    // it completes the future just as a choice would.
    void withoutCustomerLanguagesOnlyTitleAndClose() {
        BasketWindow f;
        f.show(1080, 1920);
        auto dialog = GVariables::dialogService().showChangeLanguage();
        QVERIFY(openDialog());
        QCOMPARE(openDialog()->count(), 0);
        QTRY_VERIFY(f.item("choiceTitle"));
        QVERIFY(f.item("choiceClose"));
        QVERIFY(!f.item("choice0"));
        f.tap(QStringLiteral("choiceClose"));
        QTRY_VERIFY(dialog.isReady());
    }

    // The customer's dine-in or take-away choice survives a change of language, in the
    // words of the new language; a delivery type of another kind stays as it was.
    void theDeliveryTypeIsKeptAcrossALanguageChange_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("take away") << "Take Away" << "Paket";
        QTest::newRow("dine in") << "Dine In" << "Restoranda";
        QTest::newRow("another delivery type") << "Delivery" << "Delivery";
    }
    void theDeliveryTypeIsKeptAcrossALanguageChange() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        BasketWindow f;
        storeCustomerLanguages({{1, "en", "Dine In", "Take Away"}, {2, "tr", "Restoranda", "Paket"}});
        GVariables::basketProvider().addItemToBasket(line(1, 11, 5.0, 1));
        GVariables::settingProvider().setDeliveryType(before);
        f.show(1080, 1920);
        f.openSheet();
        auto dialog = GVariables::dialogService().showChangeLanguage();
        QTRY_VERIFY(f.item("choice1"));
        f.tap(QStringLiteral("choice1"));
        QTRY_VERIFY(dialog.isReady());
        QCOMPARE(GVariables::settingProvider().deliveryType(), after);
        // The sheet was open before the language changed, so its box has to follow the new setting
        // while on screen; reading the setting alone would not show that.
        QTRY_COMPARE(f.item("deliveryTypeBox")->property("value").toString(), after);
        QVERIFY(f.sheetOpen());
    }

    void aFailingLanguageSwitchLeavesTheDialogOpen() {
        BasketWindow f;
        storeCustomerLanguages({{1, "en", "Dine In", "Take Away"}});
        // A text set that is not an object: the switch to it fails.
        LanguageModel broken;
        CustomerLanguages xx;
        xx.id = 2;
        // This parses without error, so the record can be stored, but the result is an array where
        // the switch needs an object. The failure therefore comes at the moment of choosing and
        // not while saving.
        xx.strings = Json("[1, 2]");
        xx.language = Language{.id = 2, .languagecode = QStringLiteral("xx")};
        broken.customerLanguages = QList<CustomerLanguages>{xx};
        waitForTask(GVariables::dbHelper().updateLanguages(broken));
        f.show(1080, 1920);
        auto dialog = GVariables::dialogService().showChangeLanguage();
        // Calls the model directly, so the test needs no button on screen. Index 1 is the "xx"
        // record.
        openDialog()->choose(1);
        // The log entry marks the point where the switch has failed. Checking the dialog before
        // that would pass even if the dialog were about to close.
        QTRY_COMPARE(f.log->eventsWithStage(QStringLiteral("Change Language")).size(), 1);
        QVERIFY(!dialog.isReady());
        QCOMPARE(f.topSource(), QStringLiteral("ChoiceDialog.qml"));
        QCOMPARE(GVariables::languageProvider().locale(), QStringLiteral("en"));
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Change Language")).size(), 1);  // logged, nothing shown
        // Removing the route completes the future at once, without any choice having been made;
        // hence the plain QVERIFY after it.
        GVariables::navigator().pop();
        QVERIFY(dialog.isReady());
    }

    void thePaymentTypeDialogFromTheBasket() {
        BasketWindow f;
        DeviceInfoModel device;
        device.paymentTypes = QList<PaymentTypes>{paymentType("Cash"), paymentType("Card", PaymentTypeEnum::dojo)};
        // The dialog takes its payment types from this stored device record, so it has to be
        // written before the box is tapped.
        waitForTask(f.secure->setDeviceInfoModel(device));
        GVariables::settingProvider().setPaymentType(paymentType("Card", PaymentTypeEnum::dojo));
        GVariables::basketProvider().addItemToBasket(line(1, 11, 5.0, 1));
        f.show(1080, 1920);
        f.openSheet();
        f.tap(QStringLiteral("paymentTypeBox"));
        QTRY_VERIFY(openDialog());
        ChoiceDialogModel* model = openDialog();
        QCOMPARE(texts(*model), (QStringList{"Cash", "Card"}));
        QCOMPARE(selection(*model), (QList<bool>{false, true}));
        QVERIFY(model->choices().at(0).icon.toString().endsWith(QLatin1String("payment_card.svg")));
        QVERIFY(!model->closable());
        // Waiting for a button first proves the panel has been built, so the missing close button
        // on the next line is not merely one that has yet to appear.
        QTRY_VERIFY(f.item("choice0"));
        QVERIFY(!f.item("choiceClose"));
        f.tap(QStringLiteral("choice0"));
        // The tap on the box leaves this test without a future to wait on, so the return of the
        // basket sheet to the top of the stack shows that the dialog has closed.
        QTRY_COMPARE(f.topSource(), QStringLiteral("BasketSheet.qml"));
        QCOMPARE(GVariables::settingProvider().paymentType()->name, QStringLiteral("Cash"));
        QTRY_COMPARE(f.item("paymentTypeBox")->property("value").toString(), QStringLiteral("Cash"));
    }

    // A missing record and a record with an empty list are separate paths to the same result, one
    // fallback entry.
    void withoutPaymentTypesTheDialogOffersTheFallback_data() {
        QTest::addColumn<bool>("deviceRecord");
        QTest::newRow("no device record") << false;
        QTest::newRow("an empty list") << true;
    }
    void withoutPaymentTypesTheDialogOffersTheFallback() {
        QFETCH(bool, deviceRecord);
        BasketWindow f;
        if (deviceRecord) {
            DeviceInfoModel device;
            device.paymentTypes = QList<PaymentTypes>{};
            waitForTask(f.secure->setDeviceInfoModel(device));
        }
        GVariables::basketProvider().addItemToBasket(line(1, 11, 5.0, 1));
        f.show(1080, 1920);
        f.openSheet();
        auto dialog = GVariables::dialogService().showChangePaymentType();
        ChoiceDialogModel* model = openDialog();
        QCOMPARE(texts(*model), QStringList{"Test (Hardcoded)"});
        // No payment type chosen and no display name on none of them: nothing is highlighted.
        QCOMPARE(selection(*model), QList<bool>{false});
        QTRY_VERIFY(f.item("choice0"));
        f.tap(QStringLiteral("choice0"));
        QTRY_VERIFY(dialog.isReady());
        const std::optional<PaymentTypes>& chosen = GVariables::settingProvider().paymentType();
        QVERIFY(chosen);
        QCOMPARE(chosen->displayName, QStringLiteral("Test (Hardcoded)"));
        // The fallback entry carries a display name but no payment kind, so code that reads the
        // chosen type must cope with the kind being absent.
        QVERIFY(!chosen->paymentKind);
        QTRY_COMPARE(f.item("paymentTypeBox")->property("value").toString(), QStringLiteral("Test (Hardcoded)"));
    }

    // The highlight compares display names, and two absent ones count as equal. With no type
    // chosen, the entry that has a name but no display name matches, while "Cash" does not; its
    // button text is empty.
    void anEntryWithoutANameIsSelectedWhileNoneIsChosen() {
        BasketWindow f;
        DeviceInfoModel device;
        PaymentTypes nameless;
        nameless.name = QStringLiteral("Nameless");
        device.paymentTypes = QList<PaymentTypes>{paymentType("Cash"), nameless};
        waitForTask(f.secure->setDeviceInfoModel(device));
        f.show(1080, 1920);
        auto dialog = GVariables::dialogService().showChangePaymentType();
        QCOMPARE(texts(*openDialog()), (QStringList{"Cash", ""}));
        QCOMPARE(selection(*openDialog()), (QList<bool>{false, true}));
        GVariables::navigator().pop();
    }

    // The panel grows between four and five entries. On a 1920 x 1080 window that is 345.6 against
    // 507.6 pixels high, with the width staying at 576.
    void fourOrFiveEntriesGiveTheLowerOrTheTallerPanel_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<double>("heightShare");
        QTest::newRow("four") << 4 << 0.32;
        QTest::newRow("five") << 5 << 0.47;
    }
    void fourOrFiveEntriesGiveTheLowerOrTheTallerPanel() {
        QFETCH(int, entries);
        QFETCH(double, heightShare);
        BasketWindow f;
        DeviceInfoModel device;
        QList<PaymentTypes> types;
        for (int i = 0; i < entries; ++i) types << paymentType(QStringLiteral("Type %1").arg(i));
        device.paymentTypes = types;
        waitForTask(f.secure->setDeviceInfoModel(device));
        f.show(1920, 1080);
        auto dialog = GVariables::dialogService().showChangePaymentType();
        QCOMPARE(openDialog()->count(), entries);
        QCOMPARE(openDialog()->panelSize(), QSizeF(1920 * 0.3, 1080 * heightShare));
        QTRY_VERIFY(f.item("choicePanel"));
        QCOMPARE(f.item("choicePanel")->height(), 1080 * heightShare);
        // The last button exists as well, choice3 or choice4, so the list is complete at either
        // height.
        QVERIFY(f.item(QStringLiteral("choice%1").arg(entries - 1)));
        GVariables::navigator().pop();
    }

    void theSizeTable_data() {
        QTest::addColumn<ChoiceDialogModel::Kind>("kind");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<QSizeF>("panel");
        // L is the longer side and S the shorter: panel widths are shares of L and heights shares
        // of S. For the language dialog on a tablet that gives 864 x 496.8. Only payment types
        // have a height that depends on the entry count here, with 1 and 4 on the lower step and 5
        // and 9 on the taller one.
        const double L = 1920, S = 1080;
        using K = ChoiceDialogModel::Kind;
        QTest::newRow("language, tablet") << K::Language << 3 << true << QSizeF(0.45 * L, 0.46 * S);
        QTest::newRow("language, desktop") << K::Language << 3 << false << QSizeF(0.3 * L, 0.35 * S);
        QTest::newRow("payment 4, tablet") << K::PaymentType << 4 << true << QSizeF(0.45 * L, 0.39 * S);
        QTest::newRow("payment 5, tablet") << K::PaymentType << 5 << true << QSizeF(0.45 * L, 0.55 * S);
        QTest::newRow("payment 1, desktop") << K::PaymentType << 1 << false << QSizeF(0.3 * L, 0.32 * S);
        QTest::newRow("payment 9, desktop") << K::PaymentType << 9 << false << QSizeF(0.3 * L, 0.47 * S);
        QTest::newRow("delivery, tablet") << K::DeliveryType << 2 << true << QSizeF(0.45 * L, 0.32 * S);
        QTest::newRow("delivery, desktop") << K::DeliveryType << 2 << false << QSizeF(0.33 * L, 0.3 * S);
    }
    void theSizeTable() {
        QFETCH(ChoiceDialogModel::Kind, kind);
        QFETCH(int, entries);
        QFETCH(bool, tablet);
        QFETCH(QSizeF, panel);
        // The same in either orientation: shares of the longer and the shorter side.
        QCOMPARE(ChoiceDialogModel::panelSize(kind, entries, QSizeF(1920, 1080), tablet), panel);
        QCOMPARE(ChoiceDialogModel::panelSize(kind, entries, QSizeF(1080, 1920), tablet), panel);
        // Half the panel width less 40, with the height a share of the longer side: 392 x 96 on a
        // tablet, 248 x 76.8 on a desktop. The kind is not an argument, so the wider delivery
        // panel on a desktop (0.33) gets the same buttons as the others.
        const QSizeF button = tablet ? QSizeF(0.45 * 1920 * 0.5 - 40, 0.05 * 1920) : QSizeF(0.3 * 1920 * 0.5 - 40, 0.04 * 1920);
        QCOMPARE(ChoiceDialogModel::buttonSize(QSizeF(1080, 1920), tablet), button);
    }

    void aFailingDeviceRecordReadOpensNoDialog() {
        BasketWindow f;
        // Written straight into the stored records, past setDeviceInfoModel, so that the read
        // meets text it cannot parse.
        f.secure->records.insert(SecureStorage::deviceInfoKey, QStringLiteral("not json"));
        f.show(1080, 1920);
        auto dialog = GVariables::dialogService().showChangePaymentType();
        // The future is ready on return but holds an error instead of a result. No route was
        // opened, and waiting on the future is what throws the error.
        QVERIFY(dialog.isReady());
        QCOMPARE(GVariables::navigator().depth(), 1);
        bool failed = false;
        try {
            waitForTask(std::move(dialog));
        } catch (...) {
            failed = true;
        }
        QVERIFY(failed);
    }

    // Choosing CCV with its terminal unreachable: the dialog closes (by its own route), the
    // connection error stays open over the basket, and the payment type is CCV.
    void aCcvTypeWhoseTerminalIsUnreachable() {
        BasketWindow f;
        auto client = std::make_unique<CcvTerminalClient>();
        client->connectTimeout = std::chrono::milliseconds(1000);
        client->deviceChannel().setListenAddress(QHostAddress(QHostAddress::LocalHost));
        // Port 0 lets the system pick a free port, so the test cannot clash with another listener
        // on the machine.
        client->deviceChannel().setPort(0);
        GVariables::install<CCVPaymentService>(std::move(client));
        quint16 port = 0;
        {
            // Borrows a free port and gives it back at the end of the block. With the listener
            // gone, a connection to that port on this machine finds nobody there, which stands for
            // an unreachable terminal.
            QTcpServer gone;
            QVERIFY(gone.listen(QHostAddress(QHostAddress::LocalHost), 0));
            port = gone.serverPort();
        }
        PaymentTypes ccv = paymentType("CCV", PaymentTypeEnum::ccv);
        // The client takes the terminal's address from the payment type's custom data, with the
        // port given as text.
        Json data = Json::object();
        data["TerminalIP"] = "127.0.0.1";
        data["TerminalPORT"] = QString::number(port).toStdString();
        ccv.customData = data;
        DeviceInfoModel device;
        device.paymentTypes = QList<PaymentTypes>{paymentType("Cash"), ccv};
        waitForTask(f.secure->setDeviceInfoModel(device));
        GVariables::basketProvider().addItemToBasket(line(1, 11, 5.0, 1));
        f.show(1080, 1920);
        f.openSheet();
        auto dialog = GVariables::dialogService().showChangePaymentType();
        QTRY_VERIFY(f.item("choice1"));
        f.tap(QStringLiteral("choice1"));
        QTRY_VERIFY(dialog.isReady());
        QTRY_COMPARE(f.topSource(), QStringLiteral("MessageDialog.qml"));
        QVERIFY(GVariables::navigator().top()->properties().value("message").toString().startsWith(QLatin1String("Can not connected to CCV")));
        QVERIFY(f.sheetOpen());
        QCOMPARE(GVariables::navigator().depth(), 3);  // page, basket sheet, connection error
        // The choice is kept although the connection failed; it is not rolled back to the earlier
        // payment type.
        QCOMPARE(GVariables::settingProvider().paymentType()->paymentKind, PaymentTypeEnum::ccv);
    }

    // Runs without stored languages, so the two entries have their default words. The first half
    // opens the dialog from the sheet's box and chooses; the second opens it through the service
    // and leaves with a tap outside, which must keep "Take Away" and the open sheet.
    void theDeliveryTypeDialog() {
        BasketWindow f;
        GVariables::basketProvider().addItemToBasket(line(1, 11, 5.0, 1));
        GVariables::settingProvider().setDeliveryType(QStringLiteral("Delivery"));
        f.show(1920, 1080);
        f.openSheet();
        f.tap(QStringLiteral("deliveryTypeBox"));
        QTRY_VERIFY(openDialog());
        ChoiceDialogModel* model = openDialog();
        QCOMPARE(texts(*model), (QStringList{"Dine In", "Take Away"}));
        // A delivery type of the order start that is neither: no button selected.
        QCOMPARE(selection(*model), (QList<bool>{false, false}));
        QVERIFY(model->choices().at(1).icon.toString().endsWith(QLatin1String("food_bank.svg")));
        QTRY_VERIFY(f.item("choice1"));
        QCOMPARE(f.item("choiceTitle")->property("text").toString(), QStringLiteral("Change Delivery Type"));
        f.tap(QStringLiteral("choice1"));
        QTRY_COMPARE(f.topSource(), QStringLiteral("BasketSheet.qml"));
        QCOMPARE(GVariables::settingProvider().deliveryType(), QStringLiteral("Take Away"));
        QTRY_COMPARE(f.item("deliveryTypeBox")->property("value").toString(), QStringLiteral("Take Away"));

        auto again = GVariables::dialogService().showChangeDeliveryType();
        QCOMPARE(selection(*openDialog()), (QList<bool>{false, true}));
        QTRY_VERIFY(f.item("choicePanel"));
        QVERIFY(waitForSettledScreen());
        QTest::mouseClick(f.window, Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_VERIFY(again.isReady());
        QCOMPARE(GVariables::settingProvider().deliveryType(), QStringLiteral("Take Away"));
        QVERIFY(f.sheetOpen());
    }
};

KIOSK_TEST(ChoiceDialogsTest)
#include "tst_choicedialogs.moc"
