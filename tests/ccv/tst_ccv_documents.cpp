#include "RecordingLogService.h"
#include "RegistryGuard.h"
#include "TestMain.h"
#include "app/GVariables.h"
#include "payment/ccv/CcvClock.h"
#include "payment/ccv/CcvDocuments.h"
#include "payment/ccv/CcvFrame.h"
#include "util/AppError.h"

#include <QTest>

namespace {

constexpr qint64 at = 1709647629123000;  // 2024-03-05T14:07:09.123Z
const CcvDocuments documents(CcvClock([] { return at; }));

// The documents as the terminal expects them, written out by hand.
const char* cardPayment1250 =
    "    <?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "    <CardServiceRequest WorkstationID=\"VelmoPOS\" RequestID=\"000\" RequestType=\"CardPayment\" xmlns=\"http://www.nrf-arts.org/IXRetail/namespace\">\n"
    "    <POSdata LanguageCode=\"nl\">\n"
    "    <POSTimeStamp>2024-03-05T14:07:09.123Z</POSTimeStamp>\n"
    "    <ShiftNumber>0</ShiftNumber>\n"
    "    <PrinterStatus>Available</PrinterStatus>\n"
    "    <E-JournalStatus>Available</E-JournalStatus>\n"
    "    <JournalPrinterStatus>Available</JournalPrinterStatus>\n"
    "    </POSdata>\n"
    "    <TotalAmount Currency=\"EUR\">12.50</TotalAmount>\n"
    "    </CardServiceRequest>\n"
    "    ";

const char* repeat325 =
    "    <?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<CardServiceRequest WorkstationID=\"VelmoPOS\" RequestID=\"325\" RequestType=\"RepeatLastMessage\" \n"
    "xmlns=\"http://www.nrf-arts.org/IXRetail/namespace\">\n"
    " <POSdata LanguageCode=\"nl\" RequestTransactionInformation=\"true\">\n"
    " <POSTimeStamp>2024-03-05T14:07:09.123Z</POSTimeStamp>\n"
    " <ShiftNumber>0</ShiftNumber>\n"
    " <PrinterStatus>Available</PrinterStatus>\n"
    " <E-JournalStatus>Available</E-JournalStatus>\n"
    " <JournalPrinterStatus>Available</JournalPrinterStatus>\n"
    " </POSdata>\n"
    "</CardServiceRequest>\n"
    "\n"
    "    ";

const char* reprint417 =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "      <CardServiceRequest WorkstationID=\"VelmoPOS\" RequestID=\"417\" RequestType=\"TicketReprint\" xmlns=\"http://www.nrf-arts.org/IXRetail/namespace\">\n"
    "        <POSdata LanguageCode=\"nl\">\n"
    "          <POSTimeStamp>2024-03-05T14:07:09.123Z</POSTimeStamp>\n"
    "          <PrinterStatus>Available</PrinterStatus>\n"
    "          <E-JournalStatus>Available</E-JournalStatus>\n"
    "          <JournalPrinterStatus>Available</JournalPrinterStatus>\n"
    "        </POSdata>\n"
    "      </CardServiceRequest>\n"
    "      ";

const char* abort007 =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "      <CardServiceRequest WorkstationID=\"VelmoPOS\" RequestID=\"007\" RequestType=\"AbortRequest\" xmlns=\"http://www.nrf-arts.org/IXRetail/namespace\">\n"
    "      <POSdata LanguageCode=\"nl\">\n"
    "      <POSTimeStamp>2024-03-05T14:07:09.123Z</POSTimeStamp>\n"
    "      <ShiftNumber>0</ShiftNumber>\n"
    "      <PrinterStatus>Available</PrinterStatus>\n"
    "      <E-JournalStatus>Available</E-JournalStatus>\n"
    "      </POSdata>\n"
    "      </CardServiceRequest>";

const char* status =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "        <ServiceRequest WorkstationID=\"VelmoPOS\" RequestID=\"220\" RequestType=\"GetStatus\" xmlns=\"http://www.nrf-arts.org/IXRetail/namespace\">\n"
    "        <POSdata LanguageCode=\"nl\">\n"
    "        <POSTimeStamp>2024-03-05T14:07:09.123Z</POSTimeStamp>\n"
    "        <ShiftNumber>0</ShiftNumber>\n"
    "        <ClerkID>1</ClerkID>\n"
    "        <PrinterStatus>Available</PrinterStatus>\n"
    "        </POSdata></ServiceRequest>";

const char* deviceResponse =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<DeviceResponse WorkstationID=\"VelmoPOS\" RequestID=\"12.3\" RequestType=\"Output\" OverallResult=\"Success\" xmlns=\"http://www.nrf-arts.org/IXRetail/namespace\">\r\n"
    "  <Output OutDeviceTarget=\"CashierDisplay\" OutResult=\"Success\" />\r\n"
    "</DeviceResponse>\r\n";

}  // namespace

class CcvDocumentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void documentsAreWrittenByteForByte_data() {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("card payment") << documents.cardPayment(12.5).document << QByteArray(cardPayment1250);
        QTest::newRow("repeat last message") << documents.repeatLastMessage(QStringLiteral("325")) << QByteArray(repeat325);
        QTest::newRow("ticket reprint") << documents.ticketReprint(QStringLiteral("417")) << QByteArray(reprint417);
        QTest::newRow("abort") << documents.abort(QStringLiteral("007")) << QByteArray(abort007);
        QTest::newRow("status request") << documents.statusRequest() << QByteArray(status);
        QTest::newRow("device response")
            << CcvDocuments::deviceResponse(QStringLiteral("CashierDisplay"), QStringLiteral("12.3"), QStringLiteral("Output"))
            << QByteArray(deviceResponse);
    }
    void documentsAreWrittenByteForByte() {
        QFETCH(QString, written);
        QFETCH(QByteArray, expected);
        QCOMPARE(written.toUtf8(), expected);
    }

    void theStatusRequestAlwaysCarriesItsFixedId() {
        QVERIFY(documents.statusRequest().contains(QLatin1String("RequestID=\"220\"")));
        const CcvDocuments later(CcvClock([] { return at + 777; }));
        QVERIFY(later.statusRequest().contains(QLatin1String("RequestID=\"220\"")));
    }

    void amountsHaveTwoDecimals_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("7.5") << 7.5 << QStringLiteral("7.50");
        QTest::newRow("10") << 10.0 << QStringLiteral("10.00");
        QTest::newRow("0.1+0.2") << 0.1 + 0.2 << QStringLiteral("0.30");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0.00");
        QTest::newRow("large") << 1234.567 << QStringLiteral("1234.57");
    }
    void amountsHaveTwoDecimals() {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(CcvDocuments::amountText(amount), text);
        QVERIFY(documents.cardPayment(amount).document.contains(QStringLiteral(">%1</TotalAmount>").arg(text)));
    }

    void cardPaymentIdsComeFromTheMicrosecondClock_data() {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("requestId");
        QTest::addColumn<QString>("timeStamp");
        QTest::newRow("whole milliseconds") << qint64(1709647629123000) << QStringLiteral("000") << QStringLiteral("2024-03-05T14:07:09.123Z");
        QTest::newRow("leading zeros kept") << qint64(1709647629123007) << QStringLiteral("007") << QStringLiteral("2024-03-05T14:07:09.123007Z");
        QTest::newRow("microseconds") << qint64(1709647629000456) << QStringLiteral("456") << QStringLiteral("2024-03-05T14:07:09.000456Z");
        QTest::newRow("same last digits") << qint64(1709647630999456) << QStringLiteral("456") << QStringLiteral("2024-03-05T14:07:10.999456Z");
    }
    void cardPaymentIdsComeFromTheMicrosecondClock() {
        QFETCH(qint64, micros);
        QFETCH(QString, requestId);
        QFETCH(QString, timeStamp);
        const CcvDocuments docs(CcvClock([micros] { return micros; }));
        const CcvDocuments::CardPayment payment = docs.cardPayment(1.0);
        QCOMPARE(payment.requestId, requestId);
        QVERIFY(payment.document.contains(QStringLiteral("RequestID=\"%1\"").arg(requestId)));
        QVERIFY(payment.document.contains(QStringLiteral("<POSTimeStamp>%1</POSTimeStamp>").arg(timeStamp)));
    }

    void echoedDeviceValuesAreEscaped() {
        const QString written = CcvDocuments::deviceResponse(QStringLiteral("A\"B<C>&D"), QStringLiteral("1'2"), QStringLiteral("Out\nput"));
        QVERIFY(written.contains(QLatin1String("OutDeviceTarget=\"A&quot;B&lt;C&gt;&amp;D\"")));
        QVERIFY(written.contains(QLatin1String("RequestID=\"1&apos;2\"")));
        QVERIFY(written.contains(QLatin1String("RequestType=\"Out&#10;put\"")));
    }

    void framesCarryABigEndianLength() {
        const QByteArray frame = CcvFrame::encode(QStringLiteral("<a>é</a>"));
        QCOMPARE(frame.left(4), QByteArray::fromHex("00000009"));  // é is two bytes
        QCOMPARE(frame.mid(4), QByteArray("<a>\xc3\xa9</a>"));
        const QByteArray big = CcvFrame::encode(QString(300, QLatin1Char('x')));
        QCOMPARE(big.left(4), QByteArray::fromHex("0000012c"));
    }

    void calculateLengthComparesThePrefixWithTheFrame_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("equal");
        QTest::newRow("13 bytes") << 13 << false;
        QTest::newRow("14 bytes") << 14 << true;
        QTest::newRow("15 bytes") << 15 << false;
    }
    void calculateLengthComparesThePrefixWithTheFrame() {
        QFETCH(int, size);
        QFETCH(bool, equal);
        RegistryGuard guard;
        auto* log = new RecordingLogService;
        GVariables::install<LogService>(std::unique_ptr<RecordingLogService>(log));
        QByteArray frame = QByteArray::fromHex("0000000a") + QByteArray(size - 4, 'x');
        QCOMPARE(CcvFrame::calculateLength(frame), equal);
        const auto events = log->eventsWithStage(QStringLiteral("CCV Length Equality"));
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().description, QStringLiteral("Expected: 14 - Current: %1").arg(size));
    }

    void aFrameShorterThanItsPrefixFails() {
        QVERIFY_THROWS_EXCEPTION(AppError, CcvFrame::calculateLength(QByteArray("\0\0\0", 3)));
    }
};

KIOSK_TEST(CcvDocumentsTest)
#include "tst_ccv_documents.moc"
