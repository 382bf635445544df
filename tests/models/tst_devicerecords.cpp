/*
 * Runs device, payment type and delivery type JSON through fromJson and toJson and checks the
 * values read, the exact text written and the events sent to the log. Two sorts of bad input are
 * told apart: a value of the wrong kind throws AppError, while unusable ids or unreadable custom
 * data text in a payment type leave the field empty and log an event. The conversions report to
 * the LogService held in the GVariables registry, so a test sets up its Recording or its own
 * service before it calls fromJson. Qt Test runs a slot ending in _data first, to fill the rows
 * for its namesake.
 */
#include "RecordTestSupport.h"
#include "RecordingLogService.h"
#include "TestWorld.h"
#include "TestMain.h"
#include "core/GVariables.h"
#include "models/DeviceInfoModel.h"
#include "models/KioskPaymentTypesModel.h"
#include "models/PaymentTypeEnum.h"
#include "models/PaymentTypesModel.h"
#include "ui/SaveDialog.h"

#include <QTest>

using namespace RecordTest;

namespace {

// Compared exactly with event.stage, as is the custom data stage below, so new wording in the
// converter has to be repeated here.
const QString kIdsStage = QStringLiteral("masteruserid or paymenttype is not verified");
// Marks an id column as empty. A small negative number would not do, because -3 is a real expected
// value among the guarded id rows.
constexpr qint64 kNone = std::numeric_limits<qint64>::min();
const QString kCustomDataStage = QStringLiteral("Custom Data Convert Error");

// Here createdAt, updatedAt and masterUserId stand before showDeliveryTypes, while the writer puts
// them after defaultDeliveryType, so a writer that merely kept the input order would be caught.
// The payment entry has typeId 2 but paymentType 1, which makes a mix-up of the two visible.
const QByteArray kDevice = R"({"id":12,"displayName":"Kiosk 1","ipAddress":"10.0.0.5","hostName":"k1","screenResolution":"1080x1920",
  "macAddress":"aa:bb","socketId":3,"isActive":true,
  "paymentTypes":[{"name":"Card","velmoId":"7","displayName":"Pay by card","typeId":2,
    "customData":{"TerminalIP":"10.0.0.9","TerminalPORT":"4100"},"createdAt":"c","masterUserId":3,"updatedAt":"u","paymentType":1}],
  "deliveryTypes":[{"name":"Eat in","value":"DineIn"},{"name":"Take away","value":"TakeAway"}],
  "isVelmoposActive":true,"isBusy":false,"kioskPassword":"1234","startText":"Touch","startTextPosition":"bottom",
  "createdAt":"2024","updatedAt":"2025","masterUserId":3,"showDeliveryTypes":true,"defaultDeliveryType":"DineIn",
  "currency":"EUR","showPaymentTypes":false,"defaultPaymentType":"Card","printReceipt":true,"printerType":"usb",
  "printerIPAddress":"10.0.0.8","confirmation":true})";

// Lets a data row pick its conversion by name. The lambdas drop the converted record, because the
// failure test looks only at whether an AppError comes out. The table is built on the first call
// and shared by later ones.
const QHash<QString, Reader>& readers() {
    static const QHash<QString, Reader> table{
        {"device", [](const Json& j) { DeviceInfoModel::fromJson(j); }},
        {"payment type", [](const Json& j) { PaymentTypes::fromJson(j); }},
        {"payment types answer", [](const Json& j) { PaymentTypesModel::fromJson(j); }},
        {"kiosk payment types answer", [](const Json& j) { KioskPaymentTypesModel::fromJson(j); }},
        {"delivery type", [](const Json& j) { DeliveryTypesModel::fromJson(j); }},
    };
    return table;
}

// Every case starts with a recording log service in the registry.
struct Recording {
    TestWorld world;
    // Points at the service that world hands out and does not own it, so use it only while this
    // Recording lives.
    RecordingLogService* log = nullptr;
    Recording() { log = &world.withLog().log(); }
};

// A log service whose every send fails, used to show that a report which cannot be delivered does
// no harm to the conversion that made it.
class FailingLogService : public LogService {
public:
    QCoro::Task<void> sendLog(LogModel) override {
        throw AppError(QStringLiteral("collector unreachable"));
        // Never reached, yet its presence makes sendLog a coroutine, so the AppError is kept in
        // the returned task. Without it the exception would leave the call itself, before there
        // was a task to guard.
        co_return;
    }
};

}  // namespace

class DeviceRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty object must equal a default-built record: absent keys are neither errors nor filled
    // with invented values. The log has to stay empty as well, since a missing id is not a bad id.
    void recordsWithoutKeysAreEmpty() {
        Recording recording;
        QCOMPARE(DeviceInfoModel::fromJson(Json::object()), DeviceInfoModel{});
        QCOMPARE(PaymentTypes::fromJson(Json::object()), PaymentTypes{});
        QCOMPARE(DeliveryTypesModel::fromJson(Json::object()), DeliveryTypesModel{});
        QVERIFY(recording.log->events.isEmpty());
    }

    // A device may come bare or inside an "entity" envelope, and both must give equal records. The
    // envelope is dropped on reading and not put back, so what toJson stores is the bare form and
    // can be read again by the same fromJson.
    void aWrappedDeviceRecordEqualsTheBareOne() {
        Recording recording;
        const DeviceInfoModel bare = DeviceInfoModel::fromJson(json(kDevice));
        const DeviceInfoModel wrapped = DeviceInfoModel::fromJson(json(R"({"entity":)" + kDevice + "}"));
        QCOMPARE(wrapped, bare);
        const Json stored = wrapped.toJson();
        QVERIFY(!stored.contains("entity"));
        QCOMPARE(DeviceInfoModel::fromJson(stored), bare);
        // A null "entity" means the record is the object itself.
        Json nullEntity = json(kDevice);
        // Only null falls back to the outer object. Another kind of value under "entity", such as
        // a text, is refused, as a row of aWrongKindFails shows.
        nullEntity["entity"] = nullptr;
        QCOMPARE(DeviceInfoModel::fromJson(nullEntity), bare);
        QVERIFY(recording.log->events.isEmpty());
    }

    // Compares the dumped text rather than single fields, so that key order, number format and
    // nesting are checked along with the values. A new device field therefore needs its place in
    // this expected text.
    void aDeviceRecordIsWrittenInItsFixedOrder() {
        Recording recording;
        const DeviceInfoModel device = DeviceInfoModel::fromJson(json(kDevice));
        QCOMPARE(dumped(device.toJson()),
                 QStringLiteral(R"({"id":12,"displayName":"Kiosk 1","ipAddress":"10.0.0.5","hostName":"k1","screenResolution":"1080x1920",)"
                                R"("macAddress":"aa:bb","socketId":3,"isActive":true,"paymentTypes":[{"name":"Card","velmoId":"7",)"
                                R"("displayName":"Pay by card","typeId":2,"customData":{"TerminalIP":"10.0.0.9","TerminalPORT":"4100"},)"
                                R"("createdAt":"c","masterUserId":3,"updatedAt":"u","paymentType":1}],"deliveryTypes":[{"name":"Eat in",)"
                                R"("value":"DineIn"},{"name":"Take away","value":"TakeAway"}],"isVelmoposActive":true,"isBusy":false,)"
                                R"("kioskPassword":"1234","startText":"Touch","startTextPosition":"bottom","showDeliveryTypes":true,)"
                                R"("defaultDeliveryType":"DineIn","createdAt":"2024","updatedAt":"2025","masterUserId":3,"currency":"EUR",)"
                                R"("showPaymentTypes":false,"defaultPaymentType":"Card","printReceipt":true,"printerType":"usb",)"
                                R"("printerIPAddress":"10.0.0.8","confirmation":true})"));
        // The kind comes from typeId 2, not from paymentType 1, which would have given cash.
        // value(0) yields an empty PaymentTypes if the list has no entry, so the comparison would
        // fail instead of reading past the end.
        QCOMPARE(device.paymentTypes->value(0).paymentKind, std::optional<PaymentTypeEnum>(PaymentTypeEnum::ccv));
    }

    // The two lists are treated differently when absent: the payment list is written as [] and the
    // delivery list is left out. A device with no payment list thus does not survive the round
    // trip unchanged, because it comes back with a list that is present but empty.
    void aDeviceWithoutTypesIsStoredWithAnEmptyPaymentList() {
        Recording recording;
        const DeviceInfoModel device = DeviceInfoModel::fromJson(json(R"({"id":1})"));
        QVERIFY(!device.paymentTypes && !device.deliveryTypes);
        const Json stored = device.toJson();
        QCOMPARE(dumped(stored["paymentTypes"]), QStringLiteral("[]"));
        QVERIFY(!stored.contains("deliveryTypes"));
        const DeviceInfoModel back = DeviceInfoModel::fromJson(stored);
        QVERIFY(back.paymentTypes && back.paymentTypes->isEmpty());
        QVERIFY(!back.deliveryTypes);
    }

    // Each row spoils one value of an otherwise acceptable input, so a failure points at the
    // reader of that one field. Fields are not converted between kinds: a number in a text field
    // is refused, and so is a text in a number or flag field.
    void aWrongKindFails_data() {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("device id as text") << "device" << QByteArray(R"({"id":"12"})");
        QTest::newRow("device name as number") << "device" << QByteArray(R"({"displayName":1})");
        QTest::newRow("device flag as text") << "device" << QByteArray(R"({"confirmation":"true"})");
        // Flags take neither the text "true" nor the number 1, only a JSON true or false.
        QTest::newRow("device flag as number") << "device" << QByteArray(R"({"printReceipt":1})");
        QTest::newRow("device PIN as number") << "device" << QByteArray(R"({"kioskPassword":1234})");
        QTest::newRow("entity not an object") << "device" << QByteArray(R"({"entity":"x"})");
        QTest::newRow("payment types not a list") << "device" << QByteArray(R"({"paymentTypes":{}})");
        QTest::newRow("payment type not an object") << "device" << QByteArray(R"({"paymentTypes":[1]})");
        QTest::newRow("delivery type not an object") << "device" << QByteArray(R"({"deliveryTypes":["DineIn"]})");
        QTest::newRow("delivery name as number") << "delivery type" << QByteArray(R"({"name":1})");
        QTest::newRow("delivery value as flag") << "delivery type" << QByteArray(R"({"value":true})");
        QTest::newRow("payment name as number") << "payment type" << QByteArray(R"({"name":1})");
        QTest::newRow("payment point-of-sale id as number") << "payment type" << QByteArray(R"({"velmoId":7})");
        QTest::newRow("payment kind as text") << "payment type" << QByteArray(R"({"typeId":"2"})");
        // 2.0 equals a whole number, but the JSON reader keeps it as floating, and that kind is
        // refused for typeId.
        QTest::newRow("payment kind floating") << "payment type" << QByteArray(R"({"typeId":2.0})");
        QTest::newRow("payment display name as number") << "payment type" << QByteArray(R"({"displayName":2})");
        QTest::newRow("payment created as number") << "payment type" << QByteArray(R"({"createdAt":2})");
        QTest::newRow("payment updated as flag") << "payment type" << QByteArray(R"({"updatedAt":false})");
        // A number, list or flag here throws. Only a text that cannot be turned into an object
        // gets the milder treatment of an event and an empty field, tested in
        // customDataTakesAnObjectOrItsText.
        QTest::newRow("custom data a number") << "payment type" << QByteArray(R"({"customData":5})");
        QTest::newRow("custom data a list") << "payment type" << QByteArray(R"({"customData":[]})");
        QTest::newRow("custom data a flag") << "payment type" << QByteArray(R"({"customData":true})");
        QTest::newRow("payment type not an object") << "payment type" << QByteArray("[]");
        // The "data" envelope is required in both answers. A list missing inside it is allowed, as
        // theAnswersWrapTheirLists shows.
        QTest::newRow("answer without data") << "payment types answer" << QByteArray(R"({"PaymentTypes":[]})");
        QTest::newRow("answer list not a list") << "payment types answer" << QByteArray(R"({"data":{"PaymentTypes":{}}})");
        QTest::newRow("kiosk answer without data") << "kiosk payment types answer" << QByteArray("{}");
        QTest::newRow("kiosk element not an object") << "kiosk payment types answer" << QByteArray(R"({"data":{"KioskPaymentTypes":[2]}})");
    }
    void aWrongKindFails() {
        QFETCH(QString, reader);
        QFETCH(QByteArray, input);
        Recording recording;
        // Catches a misspelt reader name in a row. value() would otherwise return a default-built
        // Reader for it, and the test would no longer be about the conversion.
        QVERIFY(readers().contains(reader));
        QVERIFY(failsWithAppError(readers().value(reader), json(input)));
    }

    // Type ids 1 to 5 have a kind, while their neighbours 0 and 6, a negative number and null have
    // none. An unknown id is no error, but it is not kept either: 6 is read as no kind and written
    // back as null.
    void theTypeIdGivesTheTerminalKind_data() {
        QTest::addColumn<QByteArray>("typeId");
        QTest::addColumn<int>("kind");  // -1: none
        QTest::addColumn<QString>("written");
        QTest::newRow("0") << QByteArray("0") << -1 << "null";
        QTest::newRow("1") << QByteArray("1") << int(PaymentTypeEnum::cash) << "1";
        QTest::newRow("2") << QByteArray("2") << int(PaymentTypeEnum::ccv) << "2";
        QTest::newRow("3") << QByteArray("3") << int(PaymentTypeEnum::dojo) << "3";
        QTest::newRow("4") << QByteArray("4") << int(PaymentTypeEnum::worldlineTim) << "4";
        QTest::newRow("5") << QByteArray("5") << int(PaymentTypeEnum::ingenico) << "5";
        QTest::newRow("6") << QByteArray("6") << -1 << "null";
        QTest::newRow("-1") << QByteArray("-1") << -1 << "null";
        QTest::newRow("null") << QByteArray("null") << -1 << "null";
    }
    void theTypeIdGivesTheTerminalKind() {
        QFETCH(QByteArray, typeId);
        QFETCH(int, kind);
        QFETCH(QString, written);
        Recording recording;
        // Pastes the raw JSON value into the object, which lets one column carry both numbers and
        // null.
        const PaymentTypes type = PaymentTypes::fromJson(json(R"({"typeId":)" + typeId + "}"));
        // A negative kind stands for none, so this relies on the enum having no negative values.
        QCOMPARE(type.paymentKind, kind < 0 ? std::optional<PaymentTypeEnum>() : std::optional<PaymentTypeEnum>(PaymentTypeEnum(kind)));
        QCOMPARE(dumped(type.toJson()["typeId"]), written);
    }

    void theTerminalKindHasItsTextForm_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("typeId");
        QTest::newRow("cash") << int(PaymentTypeEnum::cash) << "PaymentTypeEnum.cash" << qint64(1);
        QTest::newRow("ccv") << int(PaymentTypeEnum::ccv) << "PaymentTypeEnum.ccv" << qint64(2);
        QTest::newRow("dojo") << int(PaymentTypeEnum::dojo) << "PaymentTypeEnum.dojo" << qint64(3);
        QTest::newRow("worldlineTim") << int(PaymentTypeEnum::worldlineTim) << "PaymentTypeEnum.worldlineTim" << qint64(4);
        QTest::newRow("ingenico") << int(PaymentTypeEnum::ingenico) << "PaymentTypeEnum.ingenico" << qint64(5);
    }
    // Checks the number in both directions, typeIdOf and fromTypeId, so that the two mappings
    // cannot drift apart. A new kind needs a row here and one in theTypeIdGivesTheTerminalKind.
    void theTerminalKindHasItsTextForm() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(qint64, typeId);
        QCOMPARE(PaymentTypeEnums::textOf(PaymentTypeEnum(kind)), text);
        QCOMPARE(PaymentTypeEnums::typeIdOf(PaymentTypeEnum(kind)), typeId);
        QCOMPARE(PaymentTypeEnums::fromTypeId(typeId), std::optional<PaymentTypeEnum>(PaymentTypeEnum(kind)));
    }

    // The two ids are guarded together, with masterUserId converted first. If it fails,
    // paymentType stays empty even when its own value is good; if only paymentType fails,
    // masterUserId keeps its value. Either way there is a single event, and its description gives
    // both raw values with their kinds.
    void guardedIdsAreLoggedAndLeftEmpty_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<qint64>("masterUserId");  // kNone: empty
        QTest::addColumn<qint64>("paymentType");   // kNone: empty
        QTest::addColumn<QString>("description");  // empty: no event
        QTest::newRow("integers") << QByteArray(R"({"masterUserId":42,"paymentType":3})") << qint64(42) << qint64(3) << "";
        // Texts are accepted when the whole text is an integer, with or without a minus sign.
        QTest::newRow("texts holding integers") << QByteArray(R"({"masterUserId":"42","paymentType":"-3"})") << qint64(42) << qint64(-3) << "";
        QTest::newRow("both absent") << QByteArray("{}") << kNone << kNone << "";
        QTest::newRow("both null") << QByteArray(R"({"masterUserId":null,"paymentType":null})") << kNone << kNone << "";
        // The 3 is a valid payment code, but it is lost because the account id before it failed.
        QTest::newRow("floating account id") << QByteArray(R"({"masterUserId":42.5,"paymentType":3})") << kNone << kNone
                                            << "MasterUserId: 42.5(floating) - PaymentType: 3(integer)";
        QTest::newRow("account id not a number") << QByteArray(R"({"masterUserId":"abc"})") << kNone << kNone
                                                << "MasterUserId: abc(text) - PaymentType: null(null)";
        // The leading blank makes the text unusable, as blanks are not trimmed. The description
        // has two blanks after the colon: one from its own layout and one from the value.
        QTest::newRow("account id with blanks") << QByteArray(R"({"masterUserId":" 4"})") << kNone << kNone
                                               << "MasterUserId:  4(text) - PaymentType: null(null)";
        // Twenty nines exceed the largest qint64, 9223372036854775807, so the value must be
        // refused and not wrapped or cut to the limit.
        QTest::newRow("account id too large") << QByteArray(R"({"masterUserId":"99999999999999999999"})") << kNone << kNone
                                             << "MasterUserId: 99999999999999999999(text) - PaymentType: null(null)";
        QTest::newRow("bad payment code keeps the account id") << QByteArray(R"({"masterUserId":"42","paymentType":"x"})") << qint64(42)
                                                              << kNone << "MasterUserId: 42(text) - PaymentType: x(text)";
        // The second bad value adds no event of its own, but still shows in the description of the
        // first.
        QTest::newRow("both bad, one event") << QByteArray(R"({"masterUserId":1.5,"paymentType":2.5})") << kNone << kNone
                                            << "MasterUserId: 1.5(floating) - PaymentType: 2.5(floating)";
        QTest::newRow("payment code a flag") << QByteArray(R"({"masterUserId":1,"paymentType":true})") << qint64(1) << kNone
                                            << "MasterUserId: 1(integer) - PaymentType: true(flag)";
    }
    void guardedIdsAreLoggedAndLeftEmpty() {
        QFETCH(QByteArray, input);
        QFETCH(qint64, masterUserId);
        QFETCH(qint64, paymentType);
        QFETCH(QString, description);
        Recording recording;
        // The log is examined straight after this call with no wait, so the event has to reach the
        // service before fromJson returns.
        const PaymentTypes type = PaymentTypes::fromJson(json(input));
        QCOMPARE(type.masterUserId, masterUserId == kNone ? std::optional<qint64>() : std::optional<qint64>(masterUserId));
        QCOMPARE(type.paymentType, paymentType == kNone ? std::optional<qint64>() : std::optional<qint64>(paymentType));
        if (description.isEmpty()) {
            QVERIFY(recording.log->events.isEmpty());
            return;
        }
        QCOMPARE(recording.log->events.size(), 1);
        const LogModel& event = recording.log->events.first();
        QCOMPARE(event.stage, kIdsStage);
        QCOMPARE(event.description, description);
        QVERIFY(event.error && !event.error->isEmpty());
    }

    // Custom data may be an object or a text that holds one. Either form ends up as the same
    // object. Null and the text "null" both mean none and are not worth an event, whereas a text
    // that is no JSON, or holds something other than an object, is logged and leaves the field
    // empty.
    void customDataTakesAnObjectOrItsText_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("customData");  // empty: none
        QTest::addColumn<bool>("logged");
        QTest::newRow("object") << QByteArray(R"({"customData":{"Address":"10.0.0.9:8443","Token":"t"}})")
                                << R"({"Address":"10.0.0.9:8443","Token":"t"})" << false;
        // Once the C++ escapes are resolved, this is a JSON text whose content is the object of
        // the row above.
        QTest::newRow("text of that object") << QByteArray("{\"customData\":\"{\\\"Address\\\":\\\"10.0.0.9:8443\\\",\\\"Token\\\":\\\"t\\\"}\"}")
                                             << R"({"Address":"10.0.0.9:8443","Token":"t"})" << false;
        QTest::newRow("text null") << QByteArray(R"({"customData":"null"})") << "" << false;
        QTest::newRow("null") << QByteArray(R"({"customData":null})") << "" << false;
        QTest::newRow("text not JSON") << QByteArray(R"({"customData":"Token=s3cr3t-value"})") << "" << true;
        QTest::newRow("text holding a list") << QByteArray("{\"customData\":\"[\\\"s3cr3t-value\\\"]\"}") << "" << true;
        // 12345 is valid JSON, so parsing alone is not enough: the result must also be an object.
        QTest::newRow("text holding a number") << QByteArray(R"({"customData":"12345"})") << "" << true;
        QTest::newRow("empty text") << QByteArray(R"({"customData":""})") << "" << true;
    }
    void customDataTakesAnObjectOrItsText() {
        QFETCH(QByteArray, input);
        QFETCH(QString, customData);
        QFETCH(bool, logged);
        Recording recording;
        const PaymentTypes type = PaymentTypes::fromJson(json(input));
        QCOMPARE(type.customData ? dumped(*type.customData) : QString(), customData);
        QCOMPARE(recording.log->events.size(), logged ? 1 : 0);
        if (!logged) return;
        const LogModel& event = recording.log->events.first();
        QCOMPARE(event.stage, kCustomDataStage);
        QVERIFY(event.error && !event.error->isEmpty());
        // The custom data holds terminal credentials: no part of it may reach the log.
        const QString raw = QString::fromStdString(json(input)["customData"].get<std::string>());
        // Looks through the texts the event carries. The error matters as much as the description,
        // because a parser's message may quote the input it stumbled over.
        for (const QString& logged : {event.description, *event.error, event.response.value_or(QString())}) {
            QVERIFY2(!logged.contains(QStringLiteral("s3cr3t")), qPrintable(logged));
            // Covers rows without the marker word, such as 12345. Very short raw texts are passed
            // over, since an empty text counts as contained in any string and would fail the check
            // for no reason.
            if (raw.size() > 2) QVERIFY2(!logged.contains(raw), qPrintable(logged));
        }
        QVERIFY(!event.request);
    }

    // The id guard and the custom data guard work apart from each other: "x" is no integer and "{"
    // is no complete JSON, so each logs under its own stage. Neither stops the rest of the record,
    // and the name is still read.
    void aBadCustomDataAndBadIdsLogOneEventEach() {
        Recording recording;
        const PaymentTypes type = PaymentTypes::fromJson(json("{\"name\":\"Card\",\"masterUserId\":\"x\",\"customData\":\"{\"}"));
        QCOMPARE(type.name, std::optional<QString>(QStringLiteral("Card")));
        QCOMPARE(recording.log->eventsWithStage(kIdsStage).size(), 1);
        QCOMPARE(recording.log->eventsWithStage(kCustomDataStage).size(), 1);
        QCOMPARE(recording.log->events.size(), 2);
    }

    // Reporting is detached from the conversion, so an AppError from the log service must not come
    // out of fromJson. The record has to look just as it would with a working log: good fields
    // read, bad ones empty.
    void aFailingLogNeverReachesTheConversion() {
        TestWorld world;
        // Must come before the conversion, which takes whatever service the registry holds at that
        // moment.
        GVariables::install<LogService>(std::make_unique<FailingLogService>());
        // Both events fail to send; the detached guard says so on the console only.
        QTest::ignoreMessage(QtWarningMsg, "A detached task and its log both failed");
        // One ignoreMessage call covers one message, and an expected message that does not come
        // fails the test. Two calls therefore also prove that both events were attempted.
        QTest::ignoreMessage(QtWarningMsg, "A detached task and its log both failed");
        const PaymentTypes type = PaymentTypes::fromJson(json(R"({"name":"Card","masterUserId":"x","customData":"not json"})"));
        QCOMPARE(type.name, std::optional<QString>(QStringLiteral("Card")));
        QVERIFY(!type.masterUserId && !type.customData);
    }

    // The input has its keys in reverse, its masterUserId as the text "3" and its custom data as a
    // text. The output has the fixed order, the number 3 and a plain object, so toJson writes the
    // normal form whatever form came in.
    void aPaymentTypeIsWrittenInItsFixedOrderAndReadsBack() {
        Recording recording;
        const PaymentTypes type = PaymentTypes::fromJson(json("{\"paymentType\":1,\"updatedAt\":\"u\",\"masterUserId\":\"3\",\"createdAt\":\"c\","
            "\"customData\":\"{\\\"TerminalID\\\":\\\"T1\\\",\\\"Currency\\\":\\\"EUR\\\"}\",\"typeId\":3,\"displayName\":\"Dojo\",\"velmoId\":\"8\",\"name\":\"Card\"}"));
        QCOMPARE(dumped(type.toJson()),
                 QStringLiteral(R"({"name":"Card","velmoId":"8","displayName":"Dojo","typeId":3,"customData":{"TerminalID":"T1",)"
                                R"("Currency":"EUR"},"createdAt":"c","masterUserId":3,"updatedAt":"u","paymentType":1})"));
        QCOMPARE(PaymentTypes::fromJson(type.toJson()), type);
        // Unset fields are written as null, and null has to be read as unset again, not as a wrong
        // kind.
        QCOMPARE(PaymentTypes::fromJson(PaymentTypes{}.toJson()), PaymentTypes{});
        QVERIFY(recording.log->events.isEmpty());
    }

    // The two answers differ when their list is null or missing. The account answer keeps "no
    // list" and writes null, while the kiosk answer turns it into an empty list and writes [].
    void theAnswersWrapTheirLists_data() {
        QTest::addColumn<bool>("kiosk");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("count");  // -1: no list
        QTest::addColumn<QString>("written");
        QTest::newRow("account list") << false << QByteArray(R"({"data":{"PaymentTypes":[{"name":"Cash","typeId":1}]}})") << 1
                                      << R"({"data":{"PaymentTypes":[{"name":"Cash","velmoId":null,"displayName":null,"typeId":1,)"
                                         R"("customData":null,"createdAt":null,"masterUserId":null,"updatedAt":null,"paymentType":null}]}})";
        QTest::newRow("account list null") << false << QByteArray(R"({"data":{"PaymentTypes":null}})") << -1 << R"({"data":{"PaymentTypes":null}})";
        QTest::newRow("account list missing") << false << QByteArray(R"({"data":{}})") << -1 << R"({"data":{"PaymentTypes":null}})";
        // id, kioskId and languageData are not part of a payment type: they are ignored on reading
        // and absent from the written text.
        QTest::newRow("kiosk list") << true << QByteArray(R"({"data":{"KioskPaymentTypes":[{"id":4,"kioskId":12,"languageData":{"en":"x"},"name":"Cash"}]}})")
                                    << 1
                                    << R"({"data":{"KioskPaymentTypes":[{"name":"Cash","velmoId":null,"displayName":null,"typeId":null,)"
                                       R"("customData":null,"createdAt":null,"masterUserId":null,"updatedAt":null,"paymentType":null}]}})";
        QTest::newRow("kiosk list null") << true << QByteArray(R"({"data":{"KioskPaymentTypes":null}})") << 0 << R"({"data":{"KioskPaymentTypes":[]}})";
        QTest::newRow("kiosk list missing") << true << QByteArray(R"({"data":{}})") << 0 << R"({"data":{"KioskPaymentTypes":[]}})";
    }
    void theAnswersWrapTheirLists() {
        QFETCH(bool, kiosk);
        QFETCH(QByteArray, answer);
        QFETCH(int, count);
        QFETCH(QString, written);
        Recording recording;
        if (kiosk) {
            const KioskPaymentTypesModel model = KioskPaymentTypesModel::fromJson(json(answer));
            QCOMPARE(model.paymentTypes.size(), count);
            QCOMPARE(dumped(model.toJson()), written);
            // Compares models and not texts, because the answer read at first may hold keys that
            // were dropped.
            QCOMPARE(KioskPaymentTypesModel::fromJson(model.toJson()), model);
        } else {
            const PaymentTypesModel model = PaymentTypesModel::fromJson(json(answer));
            // Presence is checked before size: a count of -1 demands that there is no list at all,
            // while 0 would demand an empty one.
            QCOMPARE(bool(model.paymentTypes), count >= 0);
            if (count >= 0) QCOMPARE(model.paymentTypes->size(), count);
            QCOMPARE(dumped(model.toJson()), written);
            QCOMPARE(PaymentTypesModel::fromJson(model.toJson()), model);
        }
    }

    // Only the difference between the two constants matters here. With equal values, code that
    // compares a choice with them could not tell saving from the web download.
    void theSaveChoiceHasTwoButtons() {
        QVERIFY(SaveDialog::saveButton != SaveDialog::webDownloadButton);
    }
};

// The class declares Q_OBJECT in a .cpp file, so the .moc file that follows must be included after
// the class, or its meta-object code would be missing at link time.
KIOSK_TEST(DeviceRecordsTest)
#include "tst_devicerecords.moc"
