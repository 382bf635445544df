/*
 * Checks the XML documents exchanged with the payment terminal and the length-prefixed frames that
 * carry them. A clock fixed at one instant makes time stamps and request ids predictable, so
 * documents can be compared byte for byte with handwritten ones. Awkward input is written into the
 * same documents and read back through a strict parser, which shows that values survive escaping.
 * Further tests cover amounts, the choice of a request id among those still awaited, and the
 * length check of a frame.
 */
#include "RecordingLogService.h"
#include "TestWorld.h"
#include "TestMain.h"
#include "core/GVariables.h"
#include "payment/ccv/CcvClock.h"
#include "payment/ccv/CcvDocuments.h"
#include "payment/ccv/CcvFrame.h"
#include "util/AppError.h"

#include <QHash>
#include <QTest>
#include <QXmlStreamReader>
#include <limits>

namespace {

// Microseconds since the epoch. The last three digits, 000, become the RequestID of a card
// payment, which is why the expected document below carries "000".
constexpr qint64 at = 1709647629123000;  // 2024-03-05T14:07:09.123Z
const CcvDocuments documents(CcvClock([] { return at; }));

// The documents as the terminal expects them, written out by hand.
const char* cardPayment1250 =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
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

// Differs from the card payment in more than its type: the start tag breaks across two lines,
// POSdata asks for transaction information, and an empty line precedes the closing spaces.
const char* repeat325 =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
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

// This request has no ShiftNumber element, unlike the card payment, repeat, abort and status
// documents.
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

// Carries no JournalPrinterStatus, and ends at the closing tag without a newline.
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

// The root is ServiceRequest instead of CardServiceRequest, with a ClerkID inside POSdata. The id
// 220 is a constant of this document and does not come from the clock.
const char* status =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "        <ServiceRequest WorkstationID=\"VelmoPOS\" RequestID=\"220\" RequestType=\"GetStatus\" xmlns=\"http://www.nrf-arts.org/IXRetail/namespace\">\n"
    "        <POSdata LanguageCode=\"nl\">\n"
    "        <POSTimeStamp>2024-03-05T14:07:09.123Z</POSTimeStamp>\n"
    "        <ShiftNumber>0</ShiftNumber>\n"
    "        <ClerkID>1</ClerkID>\n"
    "        <PrinterStatus>Available</PrinterStatus>\n"
    "        </POSdata></ServiceRequest>";

// Responses end their lines with CR LF, while the requests above use a bare LF. The byte
// comparison catches a mix-up between the two.
const char* deviceResponse =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<DeviceResponse WorkstationID=\"VelmoPOS\" RequestID=\"12.3\" RequestType=\"Output\" OverallResult=\"Success\" xmlns=\"http://www.nrf-arts.org/IXRetail/namespace\">\r\n"
    "  <Output OutDeviceTarget=\"CashierDisplay\" OutResult=\"Success\" />\r\n"
    "</DeviceResponse>\r\n";

// One Output element is written per device, in the order the answer lists them. The workstation is
// the one named in the answer, here POS-07, not the kiosk's usual VelmoPOS.
const char* twoDeviceResponse =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<DeviceResponse WorkstationID=\"POS-07\" RequestID=\"31\" RequestType=\"Output\" OverallResult=\"Success\" xmlns=\"http://www.nrf-arts.org/IXRetail/namespace\">\r\n"
    "  <Output OutDeviceTarget=\"Printer\" OutResult=\"Success\" />\r\n"
    "  <Output OutDeviceTarget=\"CashierDisplay\" OutResult=\"Success\" />\r\n"
    "</DeviceResponse>\r\n";

// A request that named neither its type nor a device, answered so that the terminal does not wait.
const char* failureResponse =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<DeviceResponse WorkstationID=\"VelmoPOS\" RequestID=\"32\" OverallResult=\"Failure\" xmlns=\"http://www.nrf-arts.org/IXRetail/namespace\">\r\n"
    "</DeviceResponse>\r\n";

CcvDocuments::DeviceAnswer displayAnswer() {
    return {QStringLiteral("VelmoPOS"), QStringLiteral("12.3"), QStringLiteral("Output"), QStringLiteral("Success"),
            {{QStringLiteral("CashierDisplay"), QStringLiteral("Success")}}};
}

CcvDocuments::DeviceAnswer twoDeviceAnswer() {
    return {QStringLiteral("POS-07"), QStringLiteral("31"), QStringLiteral("Output"), QStringLiteral("Success"),
            {{QStringLiteral("Printer"), QStringLiteral("Success")}, {QStringLiteral("CashierDisplay"), QStringLiteral("Success")}}};
}

// The missing request type leaves the RequestType attribute out altogether instead of writing it
// empty, and the empty device list yields a root without Output elements.
CcvDocuments::DeviceAnswer failureAnswer() {
    return {QStringLiteral("VelmoPOS"), QStringLiteral("32"), std::nullopt, QStringLiteral("Failure"), {}};
}

// Values a terminal may echo back at the kiosk, and the kiosk then writes into its documents.
QStringList hostileValues() {
    // The values cover the five characters XML reserves, text that looks like markup or entities,
    // characters outside ASCII and beyond 16 bits, and white space that a parser would turn into
    // plain spaces if it stood raw in an attribute. The long value puts a character to escape at
    // its very end, and the last one is an empty value.
    return {QStringLiteral("&<>\"'"),
            QStringLiteral("]]> <!-- --> <?x?> &amp; &#38; &unknown;"),
            QStringLiteral("Café Crème brûlée – Ğüşİ 日本 \U0001F600"),
            QStringLiteral("tab\there\nline\rreturn"),
            QStringLiteral("control \x01\x1f and ") + QChar(0xFFFF),  // none of these can be carried at all
            QString(20000, QLatin1Char('L')) + QStringLiteral("&"),
            QString()};
}

// What a strict parser makes of a document: the root's name, namespace and attributes, and
// every element's text by name (the last one of each name).
struct Parsed {
    // Stays empty for a well-formed document; otherwise holds the parser's message with its
    // position.
    QString error;
    QString root;
    QString rootNamespace;
    QHash<QString, QString> rootAttributes;
    // One attribute map per Output element, in document order.
    QList<QHash<QString, QString>> outputs;
    QHash<QString, QString> texts;
};

// Walks the document token by token. An error also makes atEnd() true, so the loop ends on
// malformed input and the reason is picked up afterwards.
Parsed parseStrictly(const QByteArray& utf8) {
    Parsed p;
    QXmlStreamReader reader(utf8);  // from bytes: the declaration's encoding is checked too
    QString current;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            current = reader.name().toString();
            QHash<QString, QString> attributes;
            for (const QXmlStreamAttribute& a : reader.attributes()) attributes.insert(a.name().toString(), a.value().toString());
            // The first start element is the root; later ones find the name already set and leave
            // it alone.
            if (p.root.isEmpty()) {
                p.root = current;
                p.rootNamespace = reader.namespaceUri().toString();
                p.rootAttributes = attributes;
            }
            // Attributes are kept only for the root and for Output elements; for other elements
            // just the text is collected.
            if (current == QLatin1String("Output")) p.outputs.append(attributes);
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            // Appends because a parser may deliver one text in several pieces. The text goes to
            // the element opened last, and white space between elements is skipped so that
            // indentation creates no entries.
            p.texts[current] += reader.text();
        }
    }
    if (reader.hasError()) p.error = QStringLiteral("%1 at line %2, column %3").arg(reader.errorString()).arg(reader.lineNumber()).arg(reader.columnNumber());
    return p;
}

// The value a parser reads back for a written one: what XML cannot carry became U+FFFD.
QString carried(const QString& value) {
    // Each forbidden character is replaced one for one, so "a\x01b" becomes "a", U+FFFD, "b". Tab,
    // newline and carriage return are legal in XML and must come back unchanged.
    QString out = value;
    for (QChar& c : out)
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) || c.unicode() == 0xFFFF)
            c = QChar(QChar::ReplacementCharacter);
    return out;
}

}  // namespace

class CcvDocumentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The requests use the fixed clock of the shared documents object. Device responses are static
    // and need no clock, as they carry no time stamp.
    void documentsAreWrittenByteForByte_data() {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("card payment") << documents.cardPayment(12.5).document << QByteArray(cardPayment1250);
        QTest::newRow("repeat last message") << documents.repeatLastMessage(QStringLiteral("325")) << QByteArray(repeat325);
        QTest::newRow("ticket reprint") << documents.ticketReprint(QStringLiteral("417")) << QByteArray(reprint417);
        QTest::newRow("abort") << documents.abort(QStringLiteral("007")) << QByteArray(abort007);
        QTest::newRow("status request") << documents.statusRequest() << QByteArray(status);
        QTest::newRow("device response") << CcvDocuments::deviceResponse(displayAnswer()) << QByteArray(deviceResponse);
        QTest::newRow("device response, two devices") << CcvDocuments::deviceResponse(twoDeviceAnswer()) << QByteArray(twoDeviceResponse);
        QTest::newRow("device response, failure") << CcvDocuments::deviceResponse(failureAnswer()) << QByteArray(failureResponse);
    }
    void documentsAreWrittenByteForByte() {
        QFETCH(QString, written);
        QFETCH(QByteArray, expected);
        // Compares bytes, so line endings, indentation and attribute order count as well as the
        // content.
        QCOMPARE(written.toUtf8(), expected);
    }

    void theStatusRequestAlwaysCarriesItsFixedId() {
        QVERIFY(documents.statusRequest().contains(QLatin1String("RequestID=\"220\"")));
        // A clock 777 microseconds later would give the id 777 if it were taken from the time as
        // for a card payment; the status request still says 220.
        const CcvDocuments later(CcvClock([] { return at + 777; }));
        QVERIFY(later.statusRequest().contains(QLatin1String("RequestID=\"220\"")));
    }

    void amountsHaveTwoDecimals_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("7.5") << 7.5 << QStringLiteral("7.50");
        QTest::newRow("10") << 10.0 << QStringLiteral("10.00");
        // The sum is slightly more than 0.3 in binary floating point and must still be written as
        // 0.30. The row with 1234.567 shows rounding to 1234.57 instead of cutting off.
        QTest::newRow("0.1+0.2") << 0.1 + 0.2 << QStringLiteral("0.30");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0.00");
        QTest::newRow("large") << 1234.567 << QStringLiteral("1234.57");
    }
    void amountsHaveTwoDecimals() {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(CcvDocuments::amountText(amount), text);
        // The zero row tests only the text, since cardPayment throws for a zero total. The pattern
        // starts with ">" so that the whole element text has to match, not just its last digits.
        if (amount >= 0.01) QVERIFY(documents.cardPayment(amount).document.contains(QStringLiteral(">%1</TotalAmount>").arg(text)));
    }

    // A total no terminal could be asked for is refused before any document exists.
    void aTotalThatIsNoAmountBuildsNoCardPayment_data() {
        // The values of 0.004 either way would be written as zero cents. NaN needs its own row
        // because ordinary comparisons with it are false, and 1e300 is finite but still refused,
        // whereas 1e12 is accepted by the well-formedness test below.
        QTest::addColumn<double>("amount");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("half a cent") << 0.004;
        QTest::newRow("minus a fraction of a cent") << -0.004;
        QTest::newRow("negative") << -2.5;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
        QTest::newRow("beyond any basket") << 1e300;
    }
    void aTotalThatIsNoAmountBuildsNoCardPayment() {
        QFETCH(double, amount);
        // The exception is the only way a refusal is reported; a caller gets no empty document to
        // check for.
        QVERIFY_THROWS_EXCEPTION(AppError, documents.cardPayment(amount));
    }

    // The RequestID stays three digits of the clock, read on past every id still awaited.
    void aCardPaymentNeverTakesAnAwaitedRequestId() {
        const CcvDocuments docs(CcvClock([] { return qint64(1709647629123420); }));
        QCOMPARE(docs.cardPayment(9.5).requestId, QStringLiteral("420"));
        QCOMPARE(docs.cardPayment(9.5, {QStringLiteral("420")}).requestId, QStringLiteral("421"));
        // The search goes up from 420 and takes the first free id. With 420, 421 and 423 awaited
        // that is 422, so a gap is used instead of continuing after the highest one.
        QCOMPARE(docs.cardPayment(9.5, {QStringLiteral("420"), QStringLiteral("421"), QStringLiteral("423")}).requestId, QStringLiteral("422"));
        // At the end of the range the search wraps: 999 is awaited, so the next candidate is 000,
        // still with three digits.
        const CcvDocuments atTheEnd(CcvClock([] { return qint64(1709647629123999); }));
        QCOMPARE(atTheEnd.cardPayment(9.5, {QStringLiteral("999")}).requestId, QStringLiteral("000"));
        // The id in the document must be the one returned, since a caller that remembers requestId
        // has to recognise the answer. The time stamp keeps its own digits 420 although the id has
        // moved on to 421.
        const CcvDocuments::CardPayment payment = docs.cardPayment(9.5, {QStringLiteral("420")});
        QVERIFY(payment.document.contains(QLatin1String("RequestID=\"421\"")));
        // The time stamp is the clock's own.
        QVERIFY(payment.document.contains(QLatin1String("<POSTimeStamp>2024-03-05T14:07:09.123420Z</POSTimeStamp>")));
    }

    // The id is the microsecond count modulo 1000, padded to three digits: ...123007 gives "007".
    // The time stamp has three decimals when the time falls on a whole millisecond and six
    // otherwise.
    void cardPaymentIdsComeFromTheMicrosecondClock_data() {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("requestId");
        QTest::addColumn<QString>("timeStamp");
        QTest::newRow("whole milliseconds") << qint64(1709647629123000) << QStringLiteral("000") << QStringLiteral("2024-03-05T14:07:09.123Z");
        QTest::newRow("leading zeros kept") << qint64(1709647629123007) << QStringLiteral("007") << QStringLiteral("2024-03-05T14:07:09.123007Z");
        QTest::newRow("microseconds") << qint64(1709647629000456) << QStringLiteral("456") << QStringLiteral("2024-03-05T14:07:09.000456Z");
        // Almost two seconds after the row before, yet the same id 456. The id alone does not tell
        // two payments apart, hence the list of awaited ids that cardPayment accepts.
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

    void everyDocumentIsWellFormedXml_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("requestId");
        QTest::addColumn<QString>("requestType");
        // The language ends up in an attribute of POSdata, so a quote or "<" in it would break the
        // document if written raw.
        const CcvDocuments hostileLanguage(CcvClock([] { return at; }), QStringLiteral("n\"l&<"));
        QTest::newRow("card payment") << documents.cardPayment(12.5).document << QStringLiteral("CardServiceRequest") << QStringLiteral("000") << QStringLiteral("CardPayment");
        QTest::newRow("card payment, language echoed") << hostileLanguage.cardPayment(1e12).document << QStringLiteral("CardServiceRequest") << QStringLiteral("000") << QStringLiteral("CardPayment");
        QTest::newRow("status request") << hostileLanguage.statusRequest() << QStringLiteral("ServiceRequest") << QStringLiteral("220") << QStringLiteral("GetStatus");
        int row = 0;
        for (const QString& value : hostileValues()) {
            // Rows are named by number because the values themselves contain line breaks, control
            // characters and 20000 letters.
            const QByteArray name = QByteArray::number(++row);
            QTest::newRow(("repeat last message " + name).constData()) << documents.repeatLastMessage(value) << QStringLiteral("CardServiceRequest") << value << QStringLiteral("RepeatLastMessage");
            QTest::newRow(("ticket reprint " + name).constData()) << documents.ticketReprint(value) << QStringLiteral("CardServiceRequest") << value << QStringLiteral("TicketReprint");
            QTest::newRow(("abort " + name).constData()) << hostileLanguage.abort(value) << QStringLiteral("CardServiceRequest") << value << QStringLiteral("AbortRequest");
            // The same value goes into workstation, id, type and device, so the test body can
            // compare all four places with the one value of the row.
            QTest::newRow(("device response " + name).constData()) << CcvDocuments::deviceResponse({value, value, value, QStringLiteral("Success"), {{value, QStringLiteral("Success")}}})
                                                     << QStringLiteral("DeviceResponse") << value << value;
        }
    }
    void everyDocumentIsWellFormedXml() {
        QFETCH(QString, document);
        QFETCH(QString, root);
        QFETCH(QString, requestId);
        QFETCH(QString, requestType);
        // Goes through UTF-8 bytes as the document would when sent, so the encoding named in the
        // declaration is tested against the real content.
        const Parsed p = parseStrictly(document.toUtf8());
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        QCOMPARE(p.root, root);
        QCOMPARE(p.rootNamespace, QString::fromLatin1(CcvDocuments::ixRetailNamespace));
        // Compares with carried() because characters that XML cannot hold come back as U+FFFD,
        // while everything else has to return exactly as it was passed in.
        QCOMPARE(p.rootAttributes.value(QStringLiteral("RequestID")), carried(requestId));
        QCOMPARE(p.rootAttributes.value(QStringLiteral("RequestType")), carried(requestType));
        if (root == QLatin1String("DeviceResponse")) {
            QCOMPARE(p.rootAttributes.value(QStringLiteral("WorkstationID")), carried(requestId));
            // Checked before first() below, which must not be called on an empty list.
            QCOMPARE(p.outputs.size(), 1);
            QCOMPARE(p.outputs.first().value(QStringLiteral("OutDeviceTarget")), carried(requestId));
        } else {
            // Requests name the kiosk itself as the workstation, whatever value was passed as the
            // id. Only a response echoes the workstation it is given.
            QCOMPARE(p.rootAttributes.value(QStringLiteral("WorkstationID")), QStringLiteral("VelmoPOS"));
            QVERIFY(p.texts.contains(QStringLiteral("POSTimeStamp")));
        }
    }

    // XML allows nothing before the declaration, not even a space or newline, so each document has
    // to start with it exactly.
    void theDeclarationOpensEveryDocument() {
        for (const QString& document : {documents.cardPayment(1).document, documents.repeatLastMessage(QStringLiteral("1")),
                                        documents.ticketReprint(QStringLiteral("1")), documents.abort(QStringLiteral("1")), documents.statusRequest(),
                                        CcvDocuments::deviceResponse(displayAnswer())})
            QVERIFY(document.startsWith(QLatin1String("<?xml version=\"1.0\" encoding=\"utf-8\"?>")));
    }

    // The parser round trip shows only that values survive; this test pins the exact spelling of
    // the escapes. The newline has to become a character reference, because a parser reads a raw
    // one in an attribute as a space.
    void echoedDeviceValuesAreEscaped() {
        const QString written =
            CcvDocuments::deviceResponse({QStringLiteral("W<1>"), QStringLiteral("1'2"), QStringLiteral("Out\nput"), QStringLiteral("Success"),
                                          {{QStringLiteral("A\"B<C>&D"), QStringLiteral("Success")}}});
        QVERIFY(written.contains(QLatin1String("OutDeviceTarget=\"A&quot;B&lt;C&gt;&amp;D\"")));
        QVERIFY(written.contains(QLatin1String("RequestID=\"1&apos;2\"")));
        QVERIFY(written.contains(QLatin1String("RequestType=\"Out&#10;put\"")));
        QVERIFY(written.contains(QLatin1String("WorkstationID=\"W&lt;1&gt;\"")));
    }

    void framesCarryABigEndianLength() {
        // The text has eight characters but nine bytes in UTF-8. The prefix counts bytes, as a
        // count of characters would cut off the last one.
        const QByteArray frame = CcvFrame::encode(QStringLiteral("<a>é</a>"));
        QCOMPARE(frame.left(4), QByteArray::fromHex("00000009"));  // é is two bytes
        QCOMPARE(frame.mid(4), QByteArray("<a>\xc3\xa9</a>"));
        // 300 is 0x012c and needs two bytes, so this case shows the byte order more clearly than a
        // length below 256.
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
    // The prefix announces 10 bytes of payload, which makes 14 with the prefix's own four. Only
    // the row of 14 bytes matches.
    void calculateLengthComparesThePrefixWithTheFrame() {
        QFETCH(int, size);
        QFETCH(bool, equal);
        TestWorld world;
        RecordingLogService* log = &world.withLog().log();
        QByteArray frame = QByteArray::fromHex("0000000a") + QByteArray(size - 4, 'x');
        QCOMPARE(CcvFrame::calculateLength(frame), equal);
        // One event is logged whether or not the lengths agree, and its expected number includes
        // the prefix.
        const auto events = log->eventsWithStage(QStringLiteral("CCV Length Equality"));
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().description, QStringLiteral("Expected: 14 - Current: %1").arg(size));
    }

    void aFrameShorterThanItsPrefixFails() {
        // The size is given explicitly because a C string would end at the first zero byte and
        // give an empty array. With three bytes no length can be read, so the call throws instead
        // of returning false.
        QVERIFY_THROWS_EXCEPTION(AppError, CcvFrame::calculateLength(QByteArray("\0\0\0", 3)));
    }
};

KIOSK_TEST(CcvDocumentsTest)
#include "tst_ccv_documents.moc"
