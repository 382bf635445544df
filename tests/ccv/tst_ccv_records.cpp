#include "TestMain.h"
#include "payment/ccv/CCVResponseModel.h"
#include "util/AppError.h"

#include <QTest>

namespace {
// JSON written with single quotes for legibility.
QString q(const char* text) { return QString::fromUtf8(text).replace(QLatin1Char('\''), QLatin1Char('"')); }
}  // namespace

namespace {

const QString ns = QStringLiteral("http://www.nrf-arts.org/IXRetail/namespace");

QString deviceRequest(const QString& lines) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DeviceRequest xmlns=\"%1\" RequestType=\"Output\" WorkstationID=\"VelmoPOS\" "
                          "RequestID=\"9.1\">\n  <Output OutDeviceTarget=\"CashierDisplay\">\n%2  </Output>\n</DeviceRequest>\n")
        .arg(ns, lines);
}

QString statusAnswer(const QString& readers) {
    return QStringLiteral("<ServiceResponse RequestType=\"GetStatus\" WorkstationID=\"VelmoPOS\" RequestID=\"220\" OverallResult=\"Success\" xmlns=\"%1\">"
                          "<OverallStatus><Identification Hardware=\"H\" SerialNumber=\"S\">ID</Identification>"
                          "<TerminalSubStatus>ReprintTicket</TerminalSubStatus>%2<LocalPrinterStatus>Available</LocalPrinterStatus>"
                          "</OverallStatus></ServiceResponse>")
        .arg(ns, readers);
}

const QString cardAnswer = QStringLiteral(
    "<CardServiceResponse RequestType=\"CardPayment\" WorkstationID=\"VelmoPOS\" RequestID=\"123\" OverallResult=\"Success\" "
    "xmlns=\"http://www.nrf-arts.org/IXRetail/namespace\">"
    "<Terminal TerminalID=\"29001234\" STAN=\"118\"/>"
    "<Tender LanguageCode=\"nl\"><TotalAmount Currency=\"EUR\">12.50</TotalAmount>"
    "<Authorisation TimeStamp=\"T\" ApprovalCode=\"A\" MaskedCardNumber=\"M\" AcquirerBatch=\"B\" CardCircuit=\"C\" ReceiptCopies=\"1\"/></Tender>"
    "<OriginalHeader WorkstationID=\"VelmoPOS\" RequestID=\"99\" RequestType=\"CardPayment\" OverallResult=\"DeviceUnavailable\"/>"
    "</CardServiceResponse>");

}  // namespace

class CcvRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textLinesAlwaysReadAsAList_data() {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("one line") << QStringLiteral("    <TextLine>UW KAART AUB</TextLine>\n") << QStringList{QStringLiteral("UW KAART AUB")};
        QTest::newRow("three lines in order")
            << QStringLiteral("    <TextLine Width=\"20\">  A  </TextLine>\n    <TextLine>B</TextLine>\n    <TextLine Height=\"2\">C</TextLine>\n")
            << QStringList{QStringLiteral("  A  "), QStringLiteral("B"), QStringLiteral("C")};
        QTest::newRow("an empty line") << QStringLiteral("    <TextLine/>\n") << QStringList{QString()};
    }
    void textLinesAlwaysReadAsAList() {
        QFETCH(QString, lines);
        QFETCH(QStringList, texts);
        const CCVResponseModel model = CCVResponseModel::fromXml(deviceRequest(lines));
        QVERIFY(model.deviceRequest && !model.cardServiceResponse && !model.serviceResponse && !model.deviceResponse);
        QCOMPARE(model.deviceRequest->requestID, QStringLiteral("9.1"));
        QCOMPARE(model.deviceRequest->requestType, QStringLiteral("Output"));
        const ccv::Output& output = *model.deviceRequest->output;
        QCOMPARE(output.outDeviceTarget, QStringLiteral("CashierDisplay"));
        QVERIFY(output.textLine);
        QStringList read;
        for (const ccv::TextLine& line : *output.textLine) read.append(line.value.value_or(QString()));
        QCOMPARE(read, texts);
    }

    void readerStatusAlwaysReadsAsAList_data() {
        QTest::addColumn<QString>("readers");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("single reader") << QStringLiteral("<ReaderStatus Reader=\"ICC\">Ready</ReaderStatus>") << QStringList{QStringLiteral("ICC")};
        QTest::newRow("three readers")
            << QStringLiteral("<ReaderStatus Reader=\"ICC\">Ready</ReaderStatus><ReaderStatus Reader=\"MSR\">Ready</ReaderStatus>"
                              "<ReaderStatus Reader=\"CTLS\">Busy</ReaderStatus>")
            << QStringList{QStringLiteral("ICC"), QStringLiteral("MSR"), QStringLiteral("CTLS")};
    }
    void readerStatusAlwaysReadsAsAList() {
        QFETCH(QString, readers);
        QFETCH(QStringList, names);
        const CCVResponseModel model = CCVResponseModel::fromXml(statusAnswer(readers));
        QVERIFY(model.serviceResponse);
        QCOMPARE(model.serviceResponse->xmlns, ns);
        const ccv::OverallStatus& status = *model.serviceResponse->overallStatus;
        QCOMPARE(status.terminalSubStatus->value, QStringLiteral("ReprintTicket"));
        QCOMPARE(status.identification->serialNumber, QStringLiteral("S"));
        QCOMPARE(status.identification->value, QStringLiteral("ID"));
        QStringList read;
        for (const ccv::ReaderStatus& r : *status.readerStatus) read.append(*r.reader);
        QCOMPARE(read, names);
        // Written back, the readers are a list even for one.
        QVERIFY(status.toJson()["ReaderStatus"].is_array());
        QVERIFY(!status.toJson().contains("ConfigurationName"));
    }

    void aCardAnswerReadsWholeAndWritesItsOwnForm() {
        const CCVResponseModel model = CCVResponseModel::fromXml(cardAnswer);
        QVERIFY(model.cardServiceResponse);
        const CCVCardServiceResponse& card = *model.cardServiceResponse;
        QCOMPARE(card.overallResult, QStringLiteral("Success"));
        QCOMPARE(card.xmlns, ns);
        QCOMPARE(card.terminal->sTAN, QStringLiteral("118"));
        QCOMPARE(card.tender->totalAmount->value, QStringLiteral("12.50"));
        QCOMPARE(card.tender->totalAmount->currency, QStringLiteral("EUR"));
        QCOMPARE(card.tender->authorisation->cardCircuit, QStringLiteral("C"));
        QCOMPARE(card.originalHeader->requestID, QStringLiteral("99"));
        QCOMPARE(card.originalHeader->overallResult, QStringLiteral("DeviceUnavailable"));

        const Json written = card.toJson();
        QCOMPARE(JsonRead::dump(written["Tender"]["TotalAmount"]["value"]), QStringLiteral("\"12.50\""));
        // The record reads its own JSON form back unchanged.
        QCOMPARE(JsonRead::dump(CCVCardServiceResponse::fromJson(written).toJson()), JsonRead::dump(written));
        QCOMPARE(JsonRead::dump(CCVResponseModel::fromJson(model.toJson()).toJson()), JsonRead::dump(model.toJson()));
    }

    void absentMembersAreWrittenAsNullAndAbsentPartsLeftOut() {
        const CCVCardServiceResponse card = CCVCardServiceResponse::fromJson(Json::parse(R"({"RequestID":"5"})"));
        QCOMPARE(JsonRead::dump(card.toJson()),
                 q("{'WorkstationID':null,'RequestID':'5','RequestType':null,'OverallResult':null,'xmlns':null}"));
        ccv::TextLine line;
        line.value = QStringLiteral("x");
        QCOMPARE(JsonRead::dump(line.toJson()), q("{'Height':null,'Width':null,'$t':'x'}"));
        QCOMPARE(JsonRead::dump(ccv::DeviceResponse{}.toJson()), q("{'Output':null}"));
        QCOMPARE(JsonRead::dump(CCVResponseModel{}.toJson()), QStringLiteral("{}"));
    }

    void anInputNumberMustBeAnInteger() {
        const auto read = ccv::DeviceResponse::fromJson(Json::parse(R"({"Output":"x","Input":{"InputValue":{"InNumber":4}}})"));
        QCOMPARE(read.input->inputValue->inNumber, qint64(4));
        QVERIFY_THROWS_EXCEPTION(AppError, ccv::DeviceResponse::fromJson(Json::parse(R"({"Input":{"InputValue":{"InNumber":"4"}}})")));
    }

    void answersThatDoNotFitTheRecordsFail_data() {
        QTest::addColumn<QString>("json");
        QTest::newRow("text member holds an object") << q("{'CardServiceResponse':{'RequestID':{'a':1}}}");
        QTest::newRow("text member holds a list") << q("{'CardServiceResponse':{'OverallResult':['a','b']}}");
        QTest::newRow("nested member holds text") << q("{'CardServiceResponse':{'Tender':'x'}}");
        QTest::newRow("root holds text") << q("{'DeviceRequest':'x'}");
        QTest::newRow("list item is text") << q("{'DeviceRequest':{'Output':{'TextLine':['a']}}}");
    }
    void answersThatDoNotFitTheRecordsFail() {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(AppError, CCVResponseModel::fromJson(JsonRead::parse(json)));
    }

    void aMessageNestedTooDeepIsRefused() {
        const QByteArray deep = "<DeviceRequest RequestID=\"1\">" + QByteArray("<a>").repeated(10000) + QByteArray("</a>").repeated(10000) +
                                "</DeviceRequest>";
        try {
            CCVResponseModel::fromPayload(deep);
            QFAIL("a message nested 10,000 deep was read");
        } catch (const AppError& e) {
            QCOMPARE(e.text(), QStringLiteral("The terminal's message is nested deeper than 64 levels"));
        }
    }

    void anElementNamedLikeAnAttributeFails() {
        // A repeated element named like an attribute makes a list of mixed kinds: the read fails.
        QVERIFY_THROWS_EXCEPTION(AppError, CCVResponseModel::fromXml(QStringLiteral("<CardServiceResponse RequestID=\"1\"><RequestID/></CardServiceResponse>")));
    }

    void aMessageOfAnotherKindLeavesEveryMemberEmpty() {
        const CCVResponseModel model = CCVResponseModel::fromXml(QStringLiteral("<Something xmlns=\"urn:x\"/>"));
        QVERIFY(!model.cardServiceResponse && !model.serviceResponse && !model.deviceResponse && !model.deviceRequest);
    }

    void payloadsAreReadAsUtf8() {
        const QByteArray payload = QStringLiteral("<DeviceRequest RequestID=\"1\" RequestType=\"Output\"><Output OutDeviceTarget=\"Printer\">"
                                                  "<TextLine>Café €</TextLine></Output></DeviceRequest>")
                                       .toUtf8();
        const CCVResponseModel model = CCVResponseModel::fromPayload(payload);
        QCOMPARE(model.deviceRequest->output->textLine->first().value, QStringLiteral("Café €"));
    }

    void invalidUtf8Fails_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("lone continuation byte") << QByteArray("<A>\x80</A>");
        QTest::newRow("truncated sequence") << QByteArray("<A>\xc3</A>");
        QTest::newRow("latin-1 text") << QByteArray("<A>caf\xe9</A>");
    }
    void invalidUtf8Fails() {
        QFETCH(QByteArray, payload);
        QVERIFY_THROWS_EXCEPTION(AppError, CCVResponseModel::fromPayload(payload));
    }
};

KIOSK_TEST(CcvRecordsTest)
#include "tst_ccv_records.moc"
