/*
 * Tests how the bytes of a CCV terminal's message become records, and what is refused on the way.
 * A payload is decoded by its byte-order mark or declared encoding, read as XML in the OPI
 * namespace and put into a CCVResponseModel, whose member for that kind of message is then set; a
 * refusal surfaces as AppError. CcvMessageHeader and CcvMessageText::decodeStart are tested beside
 * it for messages that cannot be read whole, where the root name and RequestID are still wanted.
 * Expectations come from inline rows, from .xml and .json fixture pairs, and from the entries that
 * ccvReadings() returns.
 */
#include "CcvFixture.h"
#include "TestMain.h"
#include "payment/ccv/CCVResponseModel.h"
#include "payment/ccv/CcvDocuments.h"
#include "payment/ccv/CcvMessageHeader.h"
#include "payment/ccv/CcvMessageText.h"
#include "platform/XmlToJson.h"
#include "util/AppError.h"

#include <QFile>
#include <QStringEncoder>
#include <QTest>

namespace {
// JSON written with single quotes for legibility.
QString q(const char* text) { return QString::fromUtf8(text).replace(QLatin1Char('\''), QLatin1Char('"')); }

// The text a reading fails with; empty when it reads.
template <typename Read>
QString refusalOf(Read read) {
    // Only an AppError counts as a refusal. An exception of another type passes through to the
    // caller, so it cannot be mistaken for one.
    try {
        read();
    } catch (const AppError& e) {
        return AppError::textOf(e);
    }
    // Empty stands for success, so callers that expect a refusal have to check for a text that is
    // not empty, or compare with the exact one.
    return {};
}

}  // namespace

namespace {

// The namespace as literal text, apart from CcvDocuments::ixRetailNamespace: the error texts built
// from it below do not move along if that constant changes.
const QString ns = QStringLiteral("http://www.nrf-arts.org/IXRetail/namespace");

// The key must be present and hold text; the caller that may meet a null tests for it first.
QString entryText(const Json& entry, const char* key) { return QString::fromStdString(entry[key].get<std::string>()); }

// A root start tag with n attributes a0="" a1="" ... before the last one given.
QByteArray withAttributes(int n, const QByteArray& last) {
    // The tag ends up with n + 1 attributes. For n = 2 and RequestID="7" it is <R a0="" a1=""
    // RequestID="7"/>, with three. The rows on the attribute bound depend on that extra one.
    QByteArray tag = "<R ";
    for (int i = 0; i < n; ++i) tag += "a" + QByteArray::number(i) + "=\"\" ";
    return tag + last + "/>";
}

QString deviceRequest(const QString& lines) {
    // The two-argument arg() fills both places in one pass, so a percent sign inside the given
    // lines is left as it stands.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DeviceRequest xmlns=\"%1\" RequestType=\"Output\" WorkstationID=\"VelmoPOS\" "
                          "RequestID=\"9.1\">\n  <Output OutDeviceTarget=\"CashierDisplay\">\n%2  </Output>\n</DeviceRequest>\n")
        .arg(ns, lines);
}

QString statusAnswer(const QString& readers) {
    // The reader elements are placed between other children, as %2. ConfigurationName is left out
    // on purpose: the test checks that an absent part does not appear when the status is written
    // back.
    return QStringLiteral("<ServiceResponse RequestType=\"GetStatus\" WorkstationID=\"VelmoPOS\" RequestID=\"220\" OverallResult=\"Success\" xmlns=\"%1\">"
                          "<OverallStatus><Identification Hardware=\"H\" SerialNumber=\"S\">ID</Identification>"
                          "<TerminalSubStatus>ReprintTicket</TerminalSubStatus>%2<LocalPrinterStatus>Available</LocalPrinterStatus>"
                          "</OverallStatus></ServiceResponse>")
        .arg(ns, readers);
}

// The original header carries another RequestID (99, not 123) and another result
// (DeviceUnavailable, not Success) than the answer around it, so a reader that mixes the two
// levels is caught.
const QString cardAnswer = QStringLiteral(
    "<CardServiceResponse RequestType=\"CardPayment\" WorkstationID=\"VelmoPOS\" RequestID=\"123\" OverallResult=\"Success\" "
    "xmlns=\"http://www.nrf-arts.org/IXRetail/namespace\">"
    "<Terminal TerminalID=\"29001234\" STAN=\"118\"/>"
    "<Tender LanguageCode=\"nl\"><TotalAmount Currency=\"EUR\">12.50</TotalAmount>"
    "<Authorisation TimeStamp=\"T\" ApprovalCode=\"A\" MaskedCardNumber=\"M\" AcquirerBatch=\"B\" CardCircuit=\"C\" ReceiptCopies=\"1\"/></Tender>"
    "<OriginalHeader WorkstationID=\"VelmoPOS\" RequestID=\"99\" RequestType=\"CardPayment\" OverallResult=\"DeviceUnavailable\"/>"
    "</CardServiceResponse>");

}  // namespace

// Qt Test runs the private slots as test functions. A slot whose name ends in _data runs before
// its namesake and fills the table; the namesake then runs once for each row. QFETCH finds a
// column by its name and type, so both must match the addColumn call.
class CcvRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An element that occurs once gives XML no sign that it belongs to a list. The one-line row
    // guards that case: the record must still hold a list, of length one.
    void textLinesAlwaysReadAsAList_data() {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("one line") << QStringLiteral("    <TextLine>UW KAART AUB</TextLine>\n") << QStringList{QStringLiteral("UW KAART AUB")};
        // The spaces around A are part of the text and must survive, since they place it on the
        // printed or displayed line. Width and Height do not affect the value.
        QTest::newRow("three lines in order")
            << QStringLiteral("    <TextLine Width=\"20\">  A  </TextLine>\n    <TextLine>B</TextLine>\n    <TextLine Height=\"2\">C</TextLine>\n")
            << QStringList{QStringLiteral("  A  "), QStringLiteral("B"), QStringLiteral("C")};
        // The text of an empty element may be absent or empty; the test reads both as an empty
        // string through value_or.
        QTest::newRow("an empty line") << QStringLiteral("    <TextLine/>\n") << QStringList{QString()};
    }
    void textLinesAlwaysReadAsAList() {
        QFETCH(QString, lines);
        QFETCH(QStringList, texts);
        const CCVResponseModel model = CCVResponseModel::fromXml(deviceRequest(lines));
        // QVERIFY leaves the function when it fails, so the dereferences below are reached only
        // with a device request present. It also proves that no other kind of message was set
        // along with it.
        QVERIFY(model.deviceRequest && !model.cardServiceResponse && !model.serviceResponse && !model.deviceResponse);
        QCOMPARE(model.deviceRequest->requestID, QStringLiteral("9.1"));
        QCOMPARE(model.deviceRequest->requestType, QStringLiteral("Output"));
        // The document has a single Output element, yet output is a list here as well.
        QCOMPARE(model.deviceRequest->output->size(), 1);
        const ccv::Output& output = model.deviceRequest->output->first();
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
    // The same rule as for text lines, one level deeper: a single ReaderStatus must still arrive
    // as a list, and several must keep their document order.
    void readerStatusAlwaysReadsAsAList() {
        QFETCH(QString, readers);
        QFETCH(QStringList, names);
        const CCVResponseModel model = CCVResponseModel::fromXml(statusAnswer(readers));
        QVERIFY(model.serviceResponse);
        QCOMPARE(model.serviceResponse->xmlns, ns);
        // A reference into model, which stays alive to the end of the function; the optional
        // members on the way are dereferenced without a check because statusAnswer() writes those
        // elements.
        const ccv::OverallStatus& status = *model.serviceResponse->overallStatus;
        QCOMPARE(status.terminalSubStatus->value, QStringLiteral("ReprintTicket"));
        QCOMPARE(status.identification->serialNumber, QStringLiteral("S"));
        QCOMPARE(status.identification->value, QStringLiteral("ID"));
        QStringList read;
        for (const ccv::ReaderStatus& r : *status.readerStatus) read.append(*r.reader);
        QCOMPARE(read, names);
        // Written back, the readers are a list even for one.
        QVERIFY(status.toJson()["ReaderStatus"].is_array());
        // An absent child element leaves no key behind, not even one with null.
        QVERIFY(!status.toJson().contains("ConfigurationName"));
    }

    void aCardAnswerReadsWholeAndWritesItsOwnForm() {
        const CCVResponseModel model = CCVResponseModel::fromXml(cardAnswer);
        QVERIFY(model.cardServiceResponse);
        // The checks that follow go through attributes, nested elements and element text, so a
        // member wired to the wrong name shows up here.
        const CCVCardServiceResponse& card = *model.cardServiceResponse;
        QCOMPARE(card.overallResult, QStringLiteral("Success"));
        QCOMPARE(card.xmlns, ns);
        QCOMPARE(card.terminal->sTAN, QStringLiteral("118"));
        QCOMPARE(card.tender->totalAmount->value, QStringLiteral("12.50"));
        QCOMPARE(card.tender->totalAmount->currency, QStringLiteral("EUR"));
        QCOMPARE(card.tender->authorisation->cardCircuit, QStringLiteral("C"));
        // 99 and not 123: the nested header keeps its own attributes and does not take those of
        // the answer.
        QCOMPARE(card.originalHeader->requestID, QStringLiteral("99"));
        QCOMPARE(card.originalHeader->overallResult, QStringLiteral("DeviceUnavailable"));

        const Json written = card.toJson();
        // The amount stays text. As a number 12.50 would be written as 12.5, and the terminal's
        // own form would be lost.
        QCOMPARE(JsonRead::dump(written["Tender"]["TotalAmount"]["value"]), QStringLiteral("\"12.50\""));
        // The record reads its own JSON form back unchanged.
        QCOMPARE(JsonRead::dump(CCVCardServiceResponse::fromJson(written).toJson()), JsonRead::dump(written));
        // The same round trip for the whole model, compared as dumped text, so that the order and
        // spelling of the keys count too.
        QCOMPARE(JsonRead::dump(CCVResponseModel::fromJson(model.toJson()).toJson()), JsonRead::dump(model.toJson()));
    }

    void absentMembersAreWrittenAsNullAndAbsentPartsLeftOut() {
        // Only RequestID is given. The other four attributes come out as null, while Terminal,
        // Tender and the other child elements do not appear at all.
        const CCVCardServiceResponse card = CCVCardServiceResponse::fromJson(Json::parse(R"({"RequestID":"5"})"));
        QCOMPARE(JsonRead::dump(card.toJson()),
                 q("{'WorkstationID':null,'RequestID':'5','RequestType':null,'OverallResult':null,'xmlns':null}"));
        ccv::TextLine line;
        line.value = QStringLiteral("x");
        // The text of an element is written under $t, next to its attributes.
        QCOMPARE(JsonRead::dump(line.toJson()), q("{'Height':null,'Width':null,'$t':'x'}"));
        // An unset Output of a device response is written as null, unlike the unset members of the
        // model in the next check, which leave an empty object.
        QCOMPARE(JsonRead::dump(ccv::DeviceResponse{}.toJson()), q("{'Output':null}"));
        QCOMPARE(JsonRead::dump(CCVResponseModel{}.toJson()), QStringLiteral("{}"));
    }

    void anInputNumberMustBeAnInteger() {
        // The number 4 reads as a 64-bit integer, but the text "4" is refused and not converted. A
        // caller that builds this JSON has to write a real number.
        const auto read = ccv::DeviceResponse::fromJson(Json::parse(R"({"Input":{"InputValue":{"InNumber":4}}})"));
        QCOMPARE(read.input->inputValue->inNumber, qint64(4));
        QVERIFY_THROWS_EXCEPTION(AppError, ccv::DeviceResponse::fromJson(Json::parse(R"({"Input":{"InputValue":{"InNumber":"4"}}})")));
    }

    // The rows put a wrong kind of value at different depths: in an attribute, a nested record,
    // the root, a list item and an output. None may be skipped quietly or turned into an empty
    // member.
    void answersThatDoNotFitTheRecordsFail_data() {
        QTest::addColumn<QString>("json");
        QTest::newRow("text member holds an object") << q("{'CardServiceResponse':{'RequestID':{'a':1}}}");
        QTest::newRow("text member holds a list") << q("{'CardServiceResponse':{'OverallResult':['a','b']}}");
        QTest::newRow("nested member holds text") << q("{'CardServiceResponse':{'Tender':'x'}}");
        QTest::newRow("root holds text") << q("{'DeviceRequest':'x'}");
        QTest::newRow("list item is text") << q("{'DeviceRequest':{'Output':{'TextLine':['a']}}}");
        QTest::newRow("output is text") << q("{'DeviceRequest':{'Output':'Printer'}}");
        // The first output is sound and the second is not; the whole answer fails, so a caller
        // never gets a shortened list.
        QTest::newRow("one of several outputs is text") << q("{'DeviceRequest':{'Output':[{'OutDeviceTarget':'Printer'},'x']}}");
        QTest::newRow("device response output is text") << q("{'DeviceResponse':{'Output':'Success'}}");
    }
    void answersThatDoNotFitTheRecordsFail() {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(AppError, CCVResponseModel::fromJson(JsonRead::parse(json)));
    }

    void anElementNamedLikeAnAttributeFails() {
        // A repeated element named like an attribute makes a list of mixed kinds: the read fails.
        QVERIFY_THROWS_EXCEPTION(AppError, CCVResponseModel::fromXml(QStringLiteral("<CardServiceResponse RequestID=\"1\"><RequestID/></CardServiceResponse>")));
    }

    // XML namespaces name an element by its namespace and local name; the prefix is only a
    // shorthand. Each fixture holds, by ElementTree's reading too, its twin's elements.
    void namespacedDocumentsReadAsTheirUnprefixedTwins_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("twin");
        // The prefixed document and its twin differ in how they spell element names, not in what
        // the names mean, so the records must come out equal.
        QTest::newRow("a prefixed device request") << QStringLiteral("device-display-prefixed") << QStringLiteral("device-display");
        QTest::newRow("a prefixed card answer") << QStringLiteral("card-payment-success-prefixed") << QStringLiteral("card-payment-success");
        QTest::newRow("a default namespace and a second prefix for it")
            << QStringLiteral("card-payment-success-second-prefix") << QStringLiteral("card-payment-success");
    }
    void namespacedDocumentsReadAsTheirUnprefixedTwins() {
        QFETCH(QString, document);
        QFETCH(QString, twin);
        const QString opi = QString::fromLatin1(CcvDocuments::ixRetailNamespace);
        // Both texts are decoded and converted under the same namespace, first against each other.
        // Equal JSON here proves that the prefixes are gone before the records are filled.
        const QString text = CCVResponseModel::decodePayload(ccvFixture(document + QStringLiteral(".xml")));
        const QString twinText = CCVResponseModel::decodePayload(ccvFixture(twin + QStringLiteral(".xml")));
        QCOMPARE(JsonRead::dump(XmlToJson::convertInNamespace(text, opi)), JsonRead::dump(XmlToJson::convertInNamespace(twinText, opi)));
        // The second comparison is with a stored result. Without it both documents could be
        // converted wrongly in the same way and still agree.
        const Json expected = JsonRead::parse(ccvFixture(twin + QStringLiteral(".json")));
        QCOMPARE(JsonRead::dump(CCVResponseModel::fromXml(text).toJson()), JsonRead::dump(expected));
    }

    // The kiosk reads each message as a reader that follows the standard does: a twin as its
    // twin, the texts of its lines, an element outside the OPI namespace refused (the judge
    // finds no OPI element of that name), bytes the encoding does not define refused.
    void documentsReadAsTheStandardReadsThem_data() {
        QTest::addColumn<QByteArray>("entry");
        // The entry travels through the table as dumped bytes and is parsed again in the test, so
        // the column can be a plain QByteArray.
        for (const Json& entry : ccvReadings("documents")) QTest::newRow(entry["fixture"].get<std::string>().c_str()) << QByteArray::fromStdString(entry.dump());
    }
    void documentsReadAsTheStandardReadsThem() {
        QFETCH(QByteArray, entry);
        const Json reading = JsonRead::parse(entry);
        const QByteArray payload = ccvFixture(entryText(reading, "fixture"));
        const QString refusal = refusalOf([&] { CCVResponseModel::fromPayload(payload); });
        // An entry is judged by the first of these keys it holds: readsAs names a twin, foreign an
        // element that must be refused, lines the expected texts. An entry with none of them must
        // be marked unreadable.
        if (reading.contains("readsAs")) {
            QCOMPARE(refusal, QString());
            QCOMPARE(JsonRead::dump(CCVResponseModel::fromPayload(payload).toJson()),
                     JsonRead::dump(CCVResponseModel::fromPayload(ccvFixture(entryText(reading, "readsAs"))).toJson()));
        } else if (reading.contains("foreign")) {
            const QString prefix = QStringLiteral("XML refused: the element ");
            QVERIFY2(refusal.startsWith(prefix), qPrintable(refusal));
            // Cuts the local name out of the message. From "x:Output is in ..." the first section
            // at a space gives x:Output, and the last section at a colon gives Output; a name
            // without a prefix passes through unchanged.
            QCOMPARE(refusal.mid(prefix.size()).section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), -1), entryText(reading, "foreign"));
        } else if (reading.contains("lines")) {
            QCOMPARE(refusal, QString());
            QStringList lines;
            const CCVResponseModel model = CCVResponseModel::fromPayload(payload);
            // The lines of the outputs are joined into one list in document order. An output
            // without text lines adds nothing, and a line without a value adds an empty string.
            for (const ccv::Output& output : *model.deviceRequest->output)
                for (const ccv::TextLine& line : output.textLine.value_or(QList<ccv::TextLine>{})) lines.append(line.value.value_or(QString()));
            QStringList expected;
            for (const Json& line : reading["lines"]) expected.append(QString::fromStdString(line.get<std::string>()));
            QCOMPARE(lines, expected);
        } else {
            // An entry without a known key lands here too. The false default makes it fail, so a
            // misspelled key cannot pass unnoticed.
            QVERIFY(reading.value("unreadable", false));
            // This wording belongs to the decoding step; a refusal by the XML step would start
            // with "XML refused" and fail the check.
            QVERIFY2(refusal.startsWith(QLatin1String("The terminal's message ")), qPrintable(refusal));
        }
    }

    // The start of a message the kiosk cannot read whole names the RequestID the standard's
    // reader reports before it stops; none where it reports none or readers differ.
    void requestStartsReadAsTheStandardReadsThem_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("requestId");  // null: none
        for (const Json& entry : ccvReadings("requestStarts"))
            QTest::newRow(entry["fixture"].get<std::string>().c_str())
                << entryText(entry, "fixture") << (entry["requestId"].is_null() ? QString() : entryText(entry, "requestId"));
    }
    void requestStartsReadAsTheStandardReadsThem() {
        QFETCH(QString, fixture);
        QFETCH(QString, requestId);
        const QByteArray payload = ccvFixture(fixture);
        // Makes sure of the starting point: the whole message must really be refused, or the row
        // would say nothing about reading just its start.
        QVERIFY(!refusalOf([&] { CCVResponseModel::fromPayload(payload); }).isEmpty());
        QString why;
        const std::optional<CcvMessageHeader> header = CcvMessageHeader::of(payload, &why);
        // isNull() and not isEmpty(), so that an expected id that is present but empty would still
        // be compared below.
        if (requestId.isNull()) {
            // Both outcomes count as naming no request: no header at all, or a header whose
            // requestID is not set.
            QVERIFY(!header || !header->requestID);
            return;
        }
        // The reason filled in by of() becomes the failure text, and the check protects the
        // dereferences after it.
        QVERIFY2(header, qPrintable(why));
        QCOMPARE(header->root, QStringLiteral("DeviceRequest"));
        QCOMPARE(header->requestID, requestId);
    }

    void elementsOfAnotherNamespaceAreRefused_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("error");
        QTest::newRow("the root") << QString::fromUtf8(ccvFixture(QStringLiteral("card-payment-success-foreign-namespace.xml")))
                                  << QStringLiteral("XML refused: the element CardServiceResponse is in the namespace urn:example:other-point-of-sale, not in %1")
                                         .arg(ns);
        // The root is in the right namespace and only the child is not, so the check has to go on
        // below the root. The error repeats the name as the document writes it, prefix included.
        QTest::newRow("a child") << QStringLiteral("<DeviceRequest xmlns=\"%1\" RequestID=\"1\"><x:Output xmlns:x=\"urn:other\" OutDeviceTarget=\"Printer\"/>"
                                                   "</DeviceRequest>")
                                        .arg(ns)
                                 << QStringLiteral("XML refused: the element x:Output is in the namespace urn:other, not in %1").arg(ns);
        // The empty xmlns takes the child out of the namespace inherited from the root, which gets
        // a wording of its own: "in no namespace".
        QTest::newRow("a child in no namespace")
            << QStringLiteral("<DeviceRequest xmlns=\"%1\" RequestID=\"1\"><Output xmlns=\"\" OutDeviceTarget=\"Printer\"/></DeviceRequest>").arg(ns)
            << QStringLiteral("XML refused: the element Output is in no namespace, not in %1").arg(ns);
        // Namespace names are compared character by character, so one that differs only in letter
        // case is a different namespace, even where a URL would lead to the same place.
        QTest::newRow("the namespace with another letter case")
            << QStringLiteral("<o:DeviceRequest xmlns:o=\"%1\" RequestID=\"1\"/>").arg(ns.toUpper())
            << QStringLiteral("XML refused: the element o:DeviceRequest is in the namespace %1, not in %2").arg(ns.toUpper(), ns);
    }
    void elementsOfAnotherNamespaceAreRefused() {
        QFETCH(QString, xml);
        QFETCH(QString, error);
        QCOMPARE(refusalOf([&] { CCVResponseModel::fromXml(xml); }), error);
    }

    // Attributes of the records are unqualified; one in a namespace is another attribute.
    void onlyUnqualifiedAttributesAreRead() {
        const CCVResponseModel model = CCVResponseModel::fromXml(
            QStringLiteral("<o:CardServiceResponse xmlns:o=\"%1\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                           "xsi:type=\"Card\" o:RequestID=\"9\" RequestType=\"CardPayment\" xml:lang=\"nl\"/>")
                .arg(ns));
        // The qualified attributes must not disturb the reading either: with o:RequestID, xsi:type
        // and xml:lang present, the record is still filled.
        QVERIFY(model.cardServiceResponse);
        QCOMPARE(model.cardServiceResponse->requestID, std::nullopt);
        QCOMPARE(model.cardServiceResponse->requestType, QStringLiteral("CardPayment"));
        // The document has no plain xmlns attribute, only the declaration of the prefix o. The
        // member still holds the namespace, so it comes from the element and not from an attribute
        // of that name.
        QCOMPARE(model.cardServiceResponse->xmlns, ns);
    }

    // A terminal that leaves the declaration out is still heard.
    void aDocumentInNoNamespaceIsRead() {
        const CCVResponseModel model = CCVResponseModel::fromXml(QStringLiteral("<CardServiceResponse RequestID=\"9\" OverallResult=\"Success\"/>"));
        QCOMPARE(model.cardServiceResponse->overallResult, QStringLiteral("Success"));
        // Nothing is filled in for the missing declaration: a caller can still see that the
        // document named no namespace.
        QCOMPARE(model.cardServiceResponse->xmlns, std::nullopt);
    }

    // A root with an unknown name is no error as long as its namespace is right. Callers therefore
    // have to test the members and cannot take a reading without an exception as a known message.
    void aMessageOfAnotherKindLeavesEveryMemberEmpty() {
        const CCVResponseModel model =
            CCVResponseModel::fromXml(QStringLiteral("<Something xmlns=\"%1\"/>").arg(QLatin1String(CcvDocuments::ixRetailNamespace)));
        QVERIFY(!model.cardServiceResponse && !model.serviceResponse && !model.deviceResponse && !model.deviceRequest);
    }

    void terminalDocumentsReadWhole_data() {
        QTest::addColumn<QString>("name");
        // Each name stands for two fixtures, the .xml document and the .json form expected of it;
        // both must exist for a name added here.
        for (const char* name : {"card-payment-success", "card-payment-failure", "reconciliation", "status", "device-printer", "device-display",
                                 "device-printer-and-display", "device-response"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void terminalDocumentsReadWhole() {
        QFETCH(QString, name);
        const QByteArray utf8 = ccvFixture(name + QStringLiteral(".xml"));
        const Json expected = JsonRead::parse(ccvFixture(name + QStringLiteral(".json")));
        QCOMPARE(JsonRead::dump(CCVResponseModel::fromPayload(utf8).toJson()), JsonRead::dump(expected));

        // The same document as a terminal set to ISO-8859-1 writes it.
        QString text = QString::fromUtf8(utf8);
        // The replacement below does nothing if its text is not found, so the exact declaration is
        // checked first. Otherwise the second half would test a document that still claims utf-8.
        QVERIFY(text.startsWith(QLatin1String("<?xml version=\"1.0\" encoding=\"utf-8\"?>")));
        text.replace(QLatin1String("encoding=\"utf-8\""), QLatin1String("encoding=\"ISO-8859-1\""));
        QStringEncoder latin1(QStringEncoder::Latin1);
        // The declaration and the bytes change together. Latin-1 has no place for characters such
        // as €, so the documents listed above must keep to what it can hold.
        const QByteArray latin1Bytes = latin1(text);
        // In UTF-8 é is the two bytes C3 A9, in ISO-8859-1 the single byte E9. A C3 left over
        // would mean that the text had not been converted.
        QVERIFY(!latin1Bytes.contains("\xc3"));  // é, è, û are one byte each now
        QCOMPARE(JsonRead::dump(CCVResponseModel::fromPayload(latin1Bytes).toJson()), JsonRead::dump(expected));
    }

    void aDeviceRequestToSeveralDevicesKeepsTheirOrder() {
        const CCVResponseModel model = CCVResponseModel::fromPayload(ccvFixture(QStringLiteral("device-printer-and-display.xml")));
        // The order of the list is the order of the elements in the document, so a caller can
        // serve the printer before the display.
        const QList<ccv::Output>& outputs = *model.deviceRequest->output;
        QCOMPARE(outputs.size(), 2);
        QCOMPARE(outputs[0].outDeviceTarget, QStringLiteral("Printer"));
        QCOMPARE(outputs[0].textLine->size(), 3);
        QCOMPARE(outputs[1].outDeviceTarget, QStringLiteral("CashierDisplay"));
        QCOMPARE(outputs[1].textLine->last().value, QStringLiteral("Tot ziens, fijne dag!"));
    }

    void payloadsAreDecodedByTheirDeclaredEncoding_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("text");
        // The @ marks where a row's text goes. It stands for bytes and not characters, so that
        // each row can give the text in its own encoding.
        const QByteArray body = "<DeviceRequest RequestID=\"1\"><Output OutDeviceTarget=\"Printer\"><TextLine>@</TextLine></Output></DeviceRequest>";
        // The body is copied before the replacement, which changes the array it works on; the
        // original stays as a pattern for the next row.
        const auto with = [&body](const QByteArray& declaration, const QByteArray& text) { return declaration + QByteArray(body).replace('@', text); };
        // Without a declaration and without a mark a document is UTF-8, as the XML standard lays
        // down.
        QTest::newRow("no declaration: utf-8") << with("", "Caf\xc3\xa9") << QStringLiteral("Café");
        QTest::newRow("utf-8") << with("<?xml version=\"1.0\" encoding=\"utf-8\"?>", "Caf\xc3\xa9") << QStringLiteral("Café");
        QTest::newRow("UTF-8 in capitals") << with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", "\xe2\x82\xac 5") << QStringLiteral("€ 5");
        QTest::newRow("iso-8859-1") << with("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "Caf\xe9 cr\xe8me") << QStringLiteral("Café crème");
        QTest::newRow("iso-8859-1, single quotes, standalone")
            << with("<?xml version='1.0' encoding='iso-8859-1' standalone='yes'?>", "\xfc") << QStringLiteral("ü");
        QTest::newRow("declaration without encoding") << with("<?xml version=\"1.0\"?>", "\xc3\xbc") << QStringLiteral("ü");
        // The mark is not part of the text: the declaration must be recognised behind it, and the
        // two agree here.
        QTest::newRow("utf-8 byte-order mark") << with("\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"utf-8\"?>", "\xc3\xbc") << QStringLiteral("ü");
        QTest::newRow("iso-8859-1 written with an underscore") << with("<?xml version=\"1.0\" encoding=\"ISO_8859-1\"?>", "\xe9") << QStringLiteral("é");
        // B3 is ł in this encoding but ³ in ISO-8859-1, so a fall back to Latin-1 would be
        // noticed.
        QTest::newRow("iso-8859-2") << with("<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>", "\xb3") << QStringLiteral("\u0142");
        QTest::newRow("iso-8859-5") << with("<?xml version=\"1.0\" encoding=\"iso-8859-5\"?>", "\xe6") << QStringLiteral("\u0446");
        // A4 is the euro sign here and the general currency sign ¤ in ISO-8859-1, the difference
        // that matters most on a receipt.
        QTest::newRow("iso-8859-15") << with("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>", "\xa4 5") << QStringLiteral("€ 5");
        QTest::newRow("windows-1250") << with("<?xml version=\"1.0\" encoding=\"windows-1250\"?>", "\x9a") << QStringLiteral("\u0161");
        QTest::newRow("windows-1252") << with("<?xml version=\"1.0\" encoding=\"Windows-1252\"?>", "\x80 5") << QStringLiteral("€ 5");
        QTest::newRow("us-ascii") << with("<?xml version=\"1.0\" encoding=\"US-ASCII\"?>", "EUR 5") << QStringLiteral("EUR 5");
        // Where Qt's own decoders differ from the standard tables, or have none.
        QTest::newRow("windows-1252, the bytes around its gaps")
            << with("<?xml version=\"1.0\" encoding=\"cp1252\"?>", "\x80\x82\x8c\x8e\x91\x9c\x9e\x9f") << QStringLiteral("€‚ŒŽ‘œžŸ");
        QTest::newRow("iso-8859-16") << with("<?xml version=\"1.0\" encoding=\"ISO-8859-16\"?>", "\xaa\xba\xde\xfe\xa4") << QStringLiteral("ȘșȚț€");
        QTest::newRow("iso-8859-7") << with("<?xml version=\"1.0\" encoding=\"iso_8859-7\"?>", "\xc1\xe8\xde\xed\xe1") << QStringLiteral("Αθήνα");
        QTest::newRow("windows-1255") << with("<?xml version=\"1.0\" encoding=\"windows-1255\"?>", "\xf9\xec\xe5\xed") << QStringLiteral("שלום");
        // Latin-1 gives a character to each byte, so 81 becomes the control character U+0081. In
        // windows-1252 the same byte is undefined and is refused, as a row further down expects.
        QTest::newRow("latin1") << with("<?xml version=\"1.0\" encoding=\"latin1\"?>", "\x81\xff") << QStringLiteral("\u0081ÿ");
        // Declaration and body are joined as text and encoded in one go, so the mark is written
        // once, at the very front. The body passes through UTF-8 first because with() works on
        // bytes.
        QStringEncoder utf32(QStringEncoder::Utf32BE, QStringEncoder::Flag::WriteBom);
        QTest::newRow("utf-32 with its mark")
            << QByteArray(utf32(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-32\"?>") + QString::fromUtf8(with("", "\xe2\x82\xac"))))
            << QStringLiteral("€");
        // The declared name UTF-16 does not say which byte order is used; the mark does, here
        // little-endian.
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QTest::newRow("utf-16 with its mark")
            << QByteArray(utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>") + QString::fromUtf8(with("", "\xc3\xbc"))))
            << QStringLiteral("ü");
    }
    void payloadsAreDecodedByTheirDeclaredEncoding() {
        QFETCH(QByteArray, payload);
        QFETCH(QString, text);
        const CCVResponseModel model = CCVResponseModel::fromPayload(payload);
        // The value is compared as characters, so a decoder that picked the wrong table fails even
        // though the markup around the text is plain ASCII and would survive.
        QCOMPARE(model.deviceRequest->output->first().textLine->first().value, text);
    }

    void encodingsThatCannotBeReadFailClearly_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("error");
        // The error repeats the encoding's name just as the document spells it, so the operator
        // sees what the terminal declared.
        QTest::newRow("unknown encoding") << QByteArray("<?xml version=\"1.0\" encoding=\"x-klingon\"?><A/>")
                                          << QStringLiteral("The terminal's message is in the encoding x-klingon, which the kiosk cannot read");
        // In UTF-7 "+ADw-b+AD4-" is "<b>": the text would become markup.
        QTest::newRow("utf-7") << ccvFixture(QStringLiteral("device-display-utf7.xml"))
                               << QStringLiteral("The terminal's message is in the encoding UTF-7, which the kiosk cannot read");
        QTest::newRow("shift_jis") << QByteArray("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><A/>")
                                   << QStringLiteral("The terminal's message is in the encoding Shift_JIS, which the kiosk cannot read");
        QTest::newRow("ebcdic") << QByteArray("<?xml version=\"1.0\" encoding=\"IBM037\"?><A/>")
                                << QStringLiteral("The terminal's message is in the encoding IBM037, which the kiosk cannot read");
        QTest::newRow("no such iso-8859 part") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-12\"?><A/>")
                                               << QStringLiteral("The terminal's message is in the encoding ISO-8859-12, which the kiosk cannot read");
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        // The mark shows how the bytes are written and the declaration contradicts it. Neither is
        // given preference: the message is refused, and the error names both.
        QTest::newRow("utf-16 declared iso-8859-1")
            << QByteArray(utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><A/>")))
            << QStringLiteral("The terminal's message declares the encoding ISO-8859-1 but is written in UTF-16LE");
        QTest::newRow("a utf-8 mark declared windows-1252") << QByteArray("\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"windows-1252\"?><A/>")
                                                            << QStringLiteral("The terminal's message declares the encoding windows-1252 but is written in UTF-8");
        // The reverse case: a declaration that can be read as 8-bit text disproves its own claim
        // to be UTF-16.
        QTest::newRow("8-bit text declared utf-16") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-16\"?><A/>")
                                                    << QStringLiteral("The terminal's message declares the encoding UTF-16 but is not written in it");
        // The byte E9 would start a three-byte character in UTF-8, but a < follows. The name is in
        // lower case because it is taken from the declaration.
        QTest::newRow("latin-1 bytes declared utf-8") << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><A>caf\xe9</A>")
                                                      << QStringLiteral("The terminal's message is not valid utf-8");
        // C3 needs one more byte and the message ends there. With no declaration to quote, the
        // error uses the default name UTF-8, in capitals.
        QTest::newRow("cut inside a character") << QByteArray("<A>caf\xc3") << QStringLiteral("The terminal's message is not valid UTF-8");
        // A byte the declared 8-bit encoding leaves undefined is no character: expat, and
        // Python's and iconv's tables, agree.
        const auto undefinedIn = [](const char* encoding, char byte) {
            // Puts the byte alone between <A> and </A>, so the rest of the payload is ASCII and
            // the fault can only be that byte.
            const QByteArray payload = QByteArray("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?><A>" + byte + "</A>";
            // The offset is that of the byte itself, three past the start of <A>. For US-ASCII and
            // FC the declaration takes 41 bytes, so the error says byte 0xFC at offset 44. Where
            // char is signed, FC is a negative number; the cast to unsigned char keeps it in two
            // hex digits.
            const QString error = QStringLiteral("The terminal's message is not valid %1: its byte 0x%2 at offset %3 is no character of that encoding")
                                      .arg(QLatin1String(encoding), QString::number(static_cast<unsigned char>(byte), 16).toUpper())
                                      .arg(payload.indexOf("<A>") + 3);
            QTest::addRow("%s, 0x%02X", encoding, static_cast<unsigned char>(byte)) << payload << error;
        };
        // US-ASCII ends at 7F, so this byte and the 80 in the next row lie outside it. The bytes
        // after those are gaps within tables that do use the upper half.
        undefinedIn("US-ASCII", '\xfc');
        undefinedIn("ascii", '\x80');
        undefinedIn("ISO-8859-3", '\xa5');
        undefinedIn("ISO-8859-7", '\xae');
        undefinedIn("iso-8859-11", '\xdb');
        undefinedIn("windows-1252", '\x81');
        undefinedIn("cp1255", '\xca');
        // Qt's 16- and 32-bit decoders put replacement characters in without an error.
        QTest::newRow("utf-16, odd last byte") << QByteArray("<\0\n", 3) << QStringLiteral("The terminal's message is not valid UTF-16LE");
        // The units are <, A, D800, / and >. D800 opens a surrogate pair and / cannot close it.
        // The length is passed because the literal holds zero bytes, at which QByteArray would
        // otherwise stop.
        QTest::newRow("utf-16, lone surrogate") << QByteArray("<\0A\0\0\xd8/\0>\0", 10)
                                                << QStringLiteral("The terminal's message is not valid UTF-16LE");
        // Big-endian this time: DC00 comes before D800. Both halves of a pair are present, but in
        // the wrong order they form no character.
        QTest::newRow("utf-16, surrogate pair reversed") << QByteArray("\0<\0A\xdc\0\xd8\0\0/\0>", 12)
                                                         << QStringLiteral("The terminal's message is not valid UTF-16BE");
        // The second unit is 00110000, the first value beyond the Unicode range.
        QTest::newRow("utf-32, above U+10FFFF") << QByteArray("<\0\0\0\0\0\x11\0", 8)
                                                << QStringLiteral("The terminal's message is not valid UTF-32LE");
        // One whole unit for < and then two of the four bytes of the next.
        QTest::newRow("utf-32, cut short") << QByteArray("\0\0\0<\0\0", 6) << QStringLiteral("The terminal's message is not valid UTF-32BE");
    }
    void encodingsThatCannotBeReadFailClearly() {
        QFETCH(QByteArray, payload);
        QFETCH(QString, error);
        QCOMPARE(refusalOf([&] { CCVResponseModel::fromPayload(payload); }), error);
    }

    void theStartOfAMessageNamesItsRequest_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("requestId");
        // The filler makes the message far larger than its start tag, and RequestID stands between
        // two other attributes, so it is found by its name and not its place.
        const QByteArray big = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DeviceRequest WorkstationID=\"W\" RequestID=\"7.1\" RequestType=\"Output\">"
                               "<Output OutDeviceTarget=\"Printer\"><TextLine>" + QByteArray(100000, 'x') + "</TextLine></Output></DeviceRequest>";
        QTest::newRow("large message") << big << QStringLiteral("DeviceRequest") << QStringLiteral("7.1");
        // The root's start tag ends at byte 109, so the first 200 bytes hold it whole and break
        // off in the filler.
        QTest::newRow("cut short") << big.left(200) << QStringLiteral("DeviceRequest") << QStringLiteral("7.1");
        // The last byte is half a character, but it comes after the start tag; the é in the id is
        // complete and must be read.
        QTest::newRow("cut inside a character") << QByteArray("<DeviceRequest RequestID=\"\xc3\xa9\"><T>\xc3") << QStringLiteral("DeviceRequest") << QStringLiteral("é");
        // The encoding is refused for a whole message, yet the markup up to here is ASCII, and
        // that is enough to name the request.
        QTest::newRow("unknown encoding") << QByteArray("<?xml version=\"1.0\" encoding=\"x-klingon\"?><R RequestID=\"9\"/>") << QStringLiteral("R")
                                          << QStringLiteral("9");
        QTest::newRow("latin-1") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R RequestID=\"\xe9\"/>") << QStringLiteral("R")
                                 << QStringLiteral("é");
        // What follows the start tag is not looked at, so markup that is broken there does no
        // harm.
        QTest::newRow("broken later") << QByteArray("<R RequestID=\"3\"><<<") << QStringLiteral("R") << QStringLiteral("3");
        // Refused whole for its document type declaration, but still named, so it is answered.
        QTest::newRow("document type") << ccvFixture(QStringLiteral("device-display-doctype.xml")) << QStringLiteral("DeviceRequest")
                                       << QStringLiteral("482.3");
        // An entity declared inside the document is expanded: &e; becomes 1, and the id is the
        // expanded text and not the reference.
        QTest::newRow("document type with an entity in the start tag")
            << QByteArray("<!DOCTYPE R [<!ENTITY e \"1\">]><R RequestID=\"&e;\"/>") << QStringLiteral("R") << QStringLiteral("1");
        QTest::newRow("prefixed") << ccvFixture(QStringLiteral("device-display-prefixed.xml")) << QStringLiteral("DeviceRequest") << QStringLiteral("482.1");
        QStringEncoder utf16(QStringEncoder::Utf16LE);
        // No mark is written, so the byte order must be recognised from the first character. The
        // two raw bytes are DC00, half a surrogate pair, placed after the start tag.
        QTest::newRow("utf-16, broken after the start tag")
            << QByteArray(utf16(QStringLiteral("<R RequestID=\"5\"><T>")) + QByteArray("\x00\xdc", 2) + utf16(QStringLiteral("</T></R>")))
            << QStringLiteral("R") << QStringLiteral("5");
        // Wherever the start tag stands, as far in as the message goes.
        QTest::newRow("root tag beyond the first bytes") << QByteArray("<!--" + QByteArray(5000, '-').replace("--", "- ") + "--><R RequestID=\"1\"/>")
                                                         << QStringLiteral("R") << QStringLiteral("1");
        // With no declaration, white space may stand before the root. 1 << 20 is 1,048,576 spaces,
        // so a search limited to a fixed first part would miss the tag, which is not even closed.
        QTest::newRow("after a megabyte of white space") << QByteArray(QByteArray(1 << 20, ' ') + "<R RequestID=\"2\">") << QStringLiteral("R") << QStringLiteral("2");
        // The characters ]> or > stand in an entity's value, a comment, a processing instruction
        // and a default value. None of them ends the document type, so looking for the first ]>
        // would find the root in the wrong place.
        QTest::newRow("a '>' in a literal of the document type")
            << QByteArray("<!DOCTYPE R [<!ENTITY e \"a>b\"><!-- ]> --><?pi ]>?><!ATTLIST R k CDATA '>'>]><R RequestID=\"&e;\"/>") << QStringLiteral("R")
            << QStringLiteral("a>b");
        // The ]> is inside the quoted identifier and ends nothing. The id is plain text, so
        // nothing from the named file is needed.
        QTest::newRow("an external identifier") << QByteArray("<!DOCTYPE R SYSTEM \"x]>.dtd\"><R RequestID=\"4\"/>") << QStringLiteral("R") << QStringLiteral("4");
        // Sits on the accepted side of two bounds: the entity is exactly as long as the expansion
        // limit, and it is referenced one time fewer than maxEntityReferences.
        QTest::newRow("references within the bound")
            << QByteArray("<!DOCTYPE R [<!ENTITY e \"" + QByteArray(CcvMessageHeader::entityExpansionLimit, 'e') + "\">]><R A=\"" +
                          QByteArray("&e;").repeated(CcvMessageHeader::maxEntityReferences - 1) + "\" RequestID=\"6\"/>")
            << QStringLiteral("R") << QStringLiteral("6");
        // withAttributes adds one to its count, so maxAttributes - 1 fillers and the RequestID
        // meet the bound exactly.
        QTest::newRow("as many attributes as the bound") << withAttributes(CcvMessageHeader::maxAttributes - 1, "RequestID=\"7\"")
                                                         << QStringLiteral("R") << QStringLiteral("7");
    }
    void theStartOfAMessageNamesItsRequest() {
        QFETCH(QByteArray, payload);
        QFETCH(QString, root);
        QFETCH(QString, requestId);
        const std::optional<CcvMessageHeader> header = CcvMessageHeader::of(payload);
        // The header must exist before it is read. For several rows fromPayload() would refuse the
        // same bytes, but that is not what is asked here.
        QVERIFY(header);
        QCOMPARE(header->root, root);
        QCOMPARE(header->requestID, requestId);
    }

    void aMessageWhoseStartCannotBeReadNamesNothing_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("not xml") << QByteArray("hello");
        // The id is complete but the tag is not closed. More could still follow, such as a second
        // RequestID, so nothing is reported.
        QTest::newRow("cut inside the start tag") << QByteArray("<!-- x --><R RequestID=\"1\"");
        QTest::newRow("text before the root") << QByteArray("x<R RequestID=\"1\"/>");
        // The tag is inside an open comment and is therefore text; it must not be taken for the
        // root.
        QTest::newRow("a comment never closed") << QByteArray("<!-- <R RequestID=\"1\"/>");
        // Here the fault lies in the start tag itself. Unlike a fault further on, it leaves no id
        // that could be relied on.
        QTest::newRow("an undefined byte in the start tag") << QByteArray("<?xml version=\"1.0\" encoding=\"US-ASCII\"?><R RequestID=\"\xfc\"/>");
        QTest::newRow("invalid utf-8 in the start tag") << QByteArray("<R RequestID=\"\xc3\x28\"/>");
        // XML allows an attribute name once per tag. Neither value is preferred, since answering
        // with the wrong id would be worse than naming none.
        QTest::newRow("the RequestID twice") << QByteArray("<R RequestID=\"1\" RequestID=\"2\"/>");
        QTest::newRow("an entity not declared") << QByteArray("<R RequestID=\"&id;\"/>");
        // The entity's value would have to come from a file. The message names nothing, and the
        // content of the file does not become the id.
        QTest::newRow("an external entity") << QByteArray("<!DOCTYPE R [<!ENTITY id SYSTEM \"file:///etc/hostname\">]><R RequestID=\"&id;\"/>");
        // Readers may or may not read a parameter entity, and what follows it with it.
        QTest::newRow("a parameter entity") << QByteArray("<!DOCTYPE R [<!ENTITY % p \"<!ENTITY id '1'>\"> %p;]><R RequestID=\"&id;\"/>");
        // The parameter entity stands in the middle of a declaration that would supply
        // RequestID="1" as a default, so whether there is an id depends on the reader.
        QTest::newRow("a parameter entity inside a declaration")
            << QByteArray("<!DOCTYPE R [<!ENTITY % t \"CDATA\"><!ATTLIST R RequestID %t; '1'>]><R/>");
        // One more than in the accepted row above: maxAttributes fillers and the RequestID.
        QTest::newRow("more attributes than the bound") << withAttributes(CcvMessageHeader::maxAttributes, "RequestID=\"7\"");
        // The attributes are only declared in the document type and not written in the tag.
        // #IMPLIED gives them no value, yet the declarations alone are enough to go past the
        // bound. The lambda is called on the spot to build the payload.
        QTest::newRow("more attribute defaults than the bound") << [] {
            QByteArray declarations;
            for (int i = 0; i < CcvMessageHeader::maxAttributes; ++i) declarations += "<!ATTLIST R d" + QByteArray::number(i) + " CDATA #IMPLIED>";
            return QByteArray("<!DOCTYPE R [" + declarations + "]><R RequestID=\"1\"/>");
        }();
        // The entity is a single character, so the expanded text stays small; it is the number of
        // references that goes too far.
        QTest::newRow("more references than the bound")
            << QByteArray("<!DOCTYPE R [<!ENTITY e \"e\">]><R A=\"" + QByteArray("&e;").repeated(CcvMessageHeader::maxEntityReferences + 1) +
                          "\" RequestID=\"6\"/>");
        // One entity, referenced once, that is by itself twice as long as allowed.
        QTest::newRow("an entity past the expansion limit")
            << QByteArray("<!DOCTYPE R [<!ENTITY e \"" + QByteArray(2 * CcvMessageHeader::entityExpansionLimit, 'e') + "\">]><R RequestID=\"&e;\"/>");
        // Each literal is short, but the expansion grows tenfold per level: a has 100 characters,
        // b 1,000, c 10,000 and d 100,000. The limit has to count the nested result and not the
        // length of each declaration.
        QTest::newRow("entities past the expansion limit")
            << QByteArray("<!DOCTYPE R [<!ENTITY a \"" + QByteArray(100, 'a') + "\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                          "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]><R RequestID=\"&d;\"/>");
    }
    // The start of a message and the whole message agree on bad 16-bit text: both stop at the
    // first character that is not whole.
    void theStartOfABrokenWideMessageReadsOnlyItsValidPart() {
        // The < is whole and the third byte is half a unit, so one character is left. decode()
        // refuses these same bytes in the row for the odd last byte.
        QCOMPARE(CcvMessageText::decodeStart(QByteArray("<\0\n", 3)), QStringLiteral("<"));
        // D800 is followed by / and not by the second half of a pair. The / is valid in itself but
        // comes after the fault, so it is dropped too.
        QCOMPARE(CcvMessageText::decodeStart(QByteArray("<\0A\0\0\xd8/\0", 8)), QStringLiteral("<A"));
        // D83D and DE00 form a proper pair: 10000 + (3D << 10) + 200, all in hex, is 1F600. A
        // surrogate is therefore no fault in itself, and decode() gives the same text for these
        // bytes.
        QCOMPARE(CcvMessageText::decodeStart(QByteArray("<\0A\0=\xd8\0\xde", 8)), QStringLiteral("<A\U0001F600"));
        QCOMPARE(CcvMessageText::decode(QByteArray("<\0A\0=\xd8\0\xde", 8)), QStringLiteral("<A\U0001F600"));
    }

    // As far as a reader that stops at the first fault gets.
    void theStartOfABrokenMessageIsItsTextUpToTheFault_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("text");
        // C3 A9 is a good é and stays, while FF occurs nowhere in UTF-8. The text ends right
        // before it, without a replacement character.
        QTest::newRow("utf-8, a bad byte") << QByteArray("<R A=\"\xc3\xa9\"><T>\xff</T></R>") << QStringLiteral("<R A=\"é\"><T>");
        // C0 BC is a two-byte spelling of 3C, which is <. Accepting it would turn bytes that are
        // not valid UTF-8 into markup.
        QTest::newRow("utf-8, an overlong form") << QByteArray("<R>\xc0\xbc") << QStringLiteral("<R>");
        // ED A0 80 would be D800, a surrogate, which UTF-8 may not carry.
        QTest::newRow("utf-8, a surrogate") << QByteArray("<R>\xed\xa0\x80") << QStringLiteral("<R>");
        // The first two of the three bytes E2 82 AC that make up €.
        QTest::newRow("utf-8, cut inside a character") << QByteArray("<R>\xe2\x82") << QStringLiteral("<R>");
        // C1 is the Greek capital alpha and AE has no character. The second C1 is good again but
        // lies behind the fault, so one alpha remains.
        QTest::newRow("iso-8859-7, an undefined byte")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-7\"?><R>\xc1\xae\xc1</R>") << QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-7\"?><R>Α");
        // In UTF-7 a + opens a coded stretch, and +ADw- means <. The text ends before the +,
        // because from there on the bytes no longer mean what they show as ASCII.
        QTest::newRow("an encoding the kiosk does not read")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-7\"?><R A=\"x+ADw-\"/>") << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-7\"?><R A=\"x");
        // The escape byte 1B switches the character set. What follows looks like ASCII letters but
        // is not, so the text stops there.
        QTest::newRow("a shift of ISO-2022") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-2022-JP\"?><R A=\"\x1b$B\"/>")
                                             << QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-2022-JP\"?><R A=\"");
    }
    void theStartOfABrokenMessageIsItsTextUpToTheFault() {
        QFETCH(QByteArray, head);
        QFETCH(QString, text);
        QCOMPARE(CcvMessageText::decodeStart(head), text);
    }

    // Runs over the rows of the _data slot of the same name further up; Qt Test pairs the two by
    // name, wherever they stand in the class.
    void aMessageWhoseStartCannotBeReadNamesNothing() {
        QFETCH(QByteArray, payload);
        QVERIFY(!CcvMessageHeader::of(payload));
    }

    void payloadsAreReadAsUtf8() {
        // No declaration here, and € takes three bytes in UTF-8: read as Latin-1 the value would
        // show three wrong characters in its place.
        const QByteArray payload = QStringLiteral("<DeviceRequest RequestID=\"1\" RequestType=\"Output\"><Output OutDeviceTarget=\"Printer\">"
                                                  "<TextLine>Café €</TextLine></Output></DeviceRequest>")
                                       .toUtf8();
        const CCVResponseModel model = CCVResponseModel::fromPayload(payload);
        QCOMPARE(model.deviceRequest->output->first().textLine->first().value, QStringLiteral("Café €"));
    }

    void invalidUtf8Fails_data() {  // without a declaration a message is UTF-8
        QTest::addColumn<QByteArray>("payload");
        // 80 can only continue a character, and here none has been started.
        QTest::newRow("lone continuation byte") << QByteArray("<A>\x80</A>");
        // C3 announces one more byte, but the < that follows is not a continuation byte.
        QTest::newRow("truncated sequence") << QByteArray("<A>\xc3</A>");
        // E9 is é in Latin-1. Without a declaration there is no fall back to that encoding; the
        // terminal has to declare it.
        QTest::newRow("latin-1 text") << QByteArray("<A>caf\xe9</A>");
    }
    void invalidUtf8Fails() {
        QFETCH(QByteArray, payload);
        QVERIFY_THROWS_EXCEPTION(AppError, CCVResponseModel::fromPayload(payload));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the code that moc generates for it has to be
// included here, after the class definition.
KIOSK_TEST(CcvRecordsTest)
#include "tst_ccv_records.moc"
