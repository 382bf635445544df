/*
 * Drives the device channel over real loopback sockets: a simulated terminal sends framed XML
 * requests, and the tests read back its answers, the log, the progress sink and the recovery
 * calls. A frame is a four-byte big-endian payload length followed by the document's bytes. A test
 * builds its own Rig, starts the server, connects the terminal, sends bytes and then waits for an
 * answer count or a log count, because the channel does its work on the event loop. Log stages
 * thus serve both as results and as the signal that a read has taken place, so their texts are
 * part of what is tested.
 */
#include "CcvFixture.h"
#include "CcvTerminalSimulator.h"
#include "RecordingLogService.h"
#include "RecordingProgressSink.h"
#include "TestWorld.h"
#include "TestMain.h"
#include "core/GVariables.h"
#include "payment/ccv/CCVResponseModel.h"
#include "payment/ccv/CcvDeviceChannel.h"
#include "payment/ccv/CcvDocuments.h"
#include "payment/ccv/CcvFrame.h"
#include "payment/ccv/CcvFrameReader.h"
#include "util/JsonRead.h"

#include <QFile>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>
#include <qcoro/qcorotask.h>

using Sim = CcvTerminalSimulator;

namespace {

// A channel on 127.0.0.1 that takes the simulator as its terminal, with recording doubles.
struct Rig {
    TestWorld world;
    RecordingLogService* log = nullptr;
    RecordingProgressSink sink;
    QStringList recoveries;
    // The peer the channel should accept. It matches the loopback address the simulator connects
    // from; tests of refusal overwrite it before the server is created.
    QString terminalAddress = QStringLiteral("127.0.0.1");
    // Declared after the sink, the recovery list and the terminal address, because it holds a
    // pointer to the first and lambdas over the others. Members are destroyed in reverse order, so
    // the channel goes before anything it may still call into.
    CcvDeviceChannel channel;
    Sim sim;

    Rig() {
        log = &world.withLog().log();
        channel.setListenAddress(QHostAddress(QHostAddress::LocalHost));
        // Port 0 lets the system choose a free port, so runs side by side do not collide. The real
        // number is known only once the server listens.
        channel.setPort(0);
        channel.setProgressSink(&sink);
        // The lambda reads the field at the moment of the call, so a test can change
        // terminalAddress after the Rig is built.
        channel.setTerminalAddress([this] { return terminalAddress; });
        channel.setRecovery([this](const QString& id) { recoveries.append(id); });
    }
    // The order matters: serverPort() has a usable value only after createServer() has succeeded,
    // and the && keeps the simulator from connecting when it has not.
    bool open() { return QCoro::waitFor(channel.createServer()) && sim.connectToKiosk(channel.serverPort()); }
    // Counts events by the exact stage text, odd spellings included. A mistyped stage would just
    // count as 0, so a check for 0 proves something only if the text is the one the channel logs.
    int logged(const char* stage) const { return log->eventsWithStage(QString::fromLatin1(stage)).size(); }
};

QByteArray displayFrame(const QString& id, const QStringList& lines) {
    return Sim::frame(Sim::deviceRequest(id, {QStringLiteral("CashierDisplay"), lines}));
}

// A device request frame of exactly the given size (prefix included), padded in its one line.
QByteArray frameOfSize(const QString& id, int size) {
    // Measures a frame whose line is empty and fills the difference with one-byte characters: if
    // that frame takes 300 bytes, a size of 1000 needs 700 of them. The size must be at least the
    // empty frame's, and the length prefix stays four bytes whatever the payload.
    const int base = int(displayFrame(id, {QString()}).size());
    const QByteArray f = displayFrame(id, {QString(size - base, QLatin1Char('x'))});
    Q_ASSERT(f.size() == size);
    return f;
}

// A terminal's message from the fixtures, framed as it comes on the wire (its bytes as they are).
QByteArray fixtureFrame(const QString& name) {
    // The bytes go out untouched rather than through Sim::frame, since some fixtures are in
    // encodings or forms that a trip through QString would alter. The prefix counts the payload
    // only, not its own four bytes.
    const QByteArray payload = ccvFixture(name);
    QByteArray prefix(4, '\0');
    qToBigEndian<qint32>(qint32(payload.size()), prefix.data());
    return prefix + payload;
}

// Keeps the order of arrival and any duplicates, so comparing the whole list proves at once that
// the answers came in order and that no request was answered twice.
QStringList answeredIds(const Sim& sim) {
    QStringList ids;
    for (const Sim::DeviceAnswer& a : sim.deviceAnswers()) ids.append(a.requestId);
    return ids;
}

}  // namespace

// Qt Test runs the private slots as tests and feeds a slot from its twin ending in _data, once per
// row. A Rig is built anew inside the test, so no log, port or timer state passes from one to the
// next.
class CcvDeviceChannelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aSaleSequenceGivesProgressTextsAndStatuses() {
        Rig rig;
        QVERIFY(rig.open());
        // The second argument is the stem of the ids: the five requests are answered as 7.1 to
        // 7.5.
        rig.sim.startDeviceSequence(Sim::saleSequence(), QStringLiteral("7"));
        QVERIFY(rig.sim.waitForDeviceAnswers(5));
        QTRY_VERIFY(rig.sim.sequenceDone());

        // Only certain display texts reach the sink, some followed by a status number. The amount
        // line, for one, is logged below but gives no progress event.
        QCOMPARE(rig.sink.events, (QStringList{QStringLiteral("progress UW KAART AUB"), QStringLiteral("status 1"),
                                               QStringLiteral("progress IN BEHANDELING"), QStringLiteral("status 2"),
                                               QStringLiteral("progress In Progress")}));
        const QStringList targets{QStringLiteral("CashierDisplay"), QStringLiteral("CashierDisplay"), QStringLiteral("CashierDisplay"),
                                  QStringLiteral("Printer"), QStringLiteral("JournalPrinter")};
        // The answers must stand in the order of the requests, and each must name the device its
        // own request was for, so a swapped or repeated answer fails here.
        for (int i = 0; i < 5; ++i) {
            const Sim::DeviceAnswer& a = rig.sim.deviceAnswers()[i];
            QCOMPARE(a.requestId, QStringLiteral("7.%1").arg(i + 1));
            QCOMPARE(a.requestType, QStringLiteral("Output"));
            QCOMPARE(a.overallResult, QStringLiteral("Success"));
            QCOMPARE(a.outDeviceTarget, targets[i]);
            QCOMPARE(a.outResult, QStringLiteral("Success"));
        }
        QStringList display;
        for (const LogModel& e : rig.log->eventsWithStage(QStringLiteral("CCV Created Socket: Cashier Display Text"))) display.append(e.description);
        QCOMPARE(display.first(), QStringLiteral("BEDRAG EUR 12,50"));
        // The three display requests carry six lines between them, and the log has one event for
        // each line, not for each request.
        QCOMPARE(display.size(), 6);
        const auto printed = rig.log->eventsWithStage(QStringLiteral("CCV Created Socket: Printer Text"));
        // The Printer Text stage is logged for display requests too, once per request with its
        // lines joined. Indexes 0 to 2 are therefore the displays, 3 is the Printer and 4 the
        // JournalPrinter.
        QCOMPARE(printed.size(), 5);
        QVERIFY(printed[3].description.startsWith(QLatin1String("KLANTTICKET\n")));
        QVERIFY(printed[3].description.endsWith(QString(30, QLatin1Char('~')) + QLatin1Char('\n')));
        QVERIFY(printed[4].description.contains(QString(33, QLatin1Char('='))));
        QCOMPARE(rig.logged("CCV Created Socket: Sended Data"), 5);
        QCOMPARE(rig.logged("CVV Created Socket: Disconnected (Error)"), 0);
    }

    // Uses two connections in opposite directions: the test sends a card request to the
    // simulator's own port, while the simulator runs its display requests against the channel. The
    // card answer may come only after those five are answered.
    void aCardPaymentRunsTheDisplaySequenceBeforeItsAnswer() {
        Rig rig;
        QVERIFY(rig.sim.listen());
        rig.sim.setDisplaySequenceBeforeCardAnswer(true);
        QVERIFY(rig.open());
        // A fixed clock makes the request id predictable. The value ends in 654, which is the
        // RequestID expected in the card answer and the stem of the device request ids, as in
        // 654.1.
        const CcvDocuments documents(CcvClock([] { return qint64(1709647629123654); }));

        QTcpSocket request;
        request.connectToHost(QHostAddress(QHostAddress::LocalHost), rig.sim.port());
        QVERIFY(request.waitForConnected(TestWait::boundMs));
        CcvFrameReader reader;
        QList<QByteArray> answers;
        // Minus one means that no card answer has been seen yet, which keeps it apart from a real
        // count of 0.
        int deviceAnswersBeforeCardAnswer = -1;
        connect(&request, &QTcpSocket::readyRead, this, [&] {
            answers += reader.append(request.readAll()).frames;
            // Takes the count only when the first complete frame is there. Data that is still
            // partial leaves answers empty, and the check for a negative value stops later reads
            // from overwriting the figure.
            if (!answers.isEmpty() && deviceAnswersBeforeCardAnswer < 0) deviceAnswersBeforeCardAnswer = int(rig.sim.deviceAnswers().size());
        });
        request.write(CcvFrame::encode(documents.cardPayment(12.5).document));
        QTRY_COMPARE(answers.size(), 1);
        QCOMPARE(deviceAnswersBeforeCardAnswer, 5);
        QCOMPARE(answeredIds(rig.sim).first(), QStringLiteral("654.1"));
        QCOMPARE(rig.sink.events, (QStringList{QStringLiteral("progress UW KAART AUB"), QStringLiteral("status 1"),
                                               QStringLiteral("progress IN BEHANDELING"), QStringLiteral("status 2"),
                                               QStringLiteral("progress In Progress")}));
        const CCVResponseModel card = CCVResponseModel::fromPayload(CcvFrame::payloadOf(answers.first()));
        QCOMPARE(card.cardServiceResponse->overallResult, QStringLiteral("Success"));
        QCOMPARE(card.cardServiceResponse->requestID, QStringLiteral("654"));
    }

    void aRequestSplitInTwoIsAnsweredOnce() {
        Rig rig;
        QVERIFY(rig.open());
        const QByteArray frame = frameOfSize(QStringLiteral("8.1"), 1000);
        QCOMPARE(frame.left(4), QByteArray::fromHex("000003e4"));  // 996
        // Sends 600 bytes and holds back the other 400 until the channel has logged an incomplete
        // read. Without that wait TCP could deliver both pieces in one read and the split would
        // not be tested.
        rig.sim.sendDeviceFrameInChunks(frame, {600}, [&] { return rig.logged("CCV Created Socket: Length is Not equal") == 1; });
        QVERIFY(rig.sim.waitForDeviceAnswers(1));
        // Leaves time for a wrong second answer to arrive; comparing right after the first one
        // could not show a duplicate.
        QTest::qWait(100);
        QCOMPARE(answeredIds(rig.sim), QStringList{QStringLiteral("8.1")});
        QCOMPARE(rig.logged("CCV Created Socket: Length is Not equal"), 1);
        // Data Compare is logged when a read is joined to bytes kept from before, so two pieces
        // give one. Received Data counts the completed message, not the reads.
        QCOMPARE(rig.logged("CCV Data Compare"), 1);
        QCOMPARE(rig.logged("CCV Created Socket: Received Data"), 1);
    }

    void aRequestInThreeChunksIsAnsweredOnce() {
        Rig rig;
        QVERIFY(rig.open());
        const QByteArray frame = frameOfSize(QStringLiteral("8.2"), 1000);
        int delivered = 0;
        // The 1000 bytes go as 300, 300 and 400. The condition must become true once per piece, so
        // it compares the log count with the pieces already seen: after the first it needs a count
        // of 2. A plain check for at least one event would release the last piece too early.
        rig.sim.sendDeviceFrameInChunks(frame, {300, 300}, [&] {
            const bool read = rig.logged("CCV Created Socket: Length is Not equal") > delivered;
            if (read) ++delivered;
            return read;
        });
        QVERIFY(rig.sim.waitForDeviceAnswers(1));
        QTest::qWait(100);
        QCOMPARE(answeredIds(rig.sim), QStringList{QStringLiteral("8.2")});
    }

    void twoRequestsInOneReadAreEachAnsweredOnce() {
        Rig rig;
        QVERIFY(rig.open());
        // Both frames are handed over in a single write, so the channel has to cut them apart by
        // their length prefixes and go on with the bytes left after the first. The lines "A" and
        // "B" are no progress texts and must not show up in the sink.
        rig.sim.sendDeviceBytes(displayFrame(QStringLiteral("9.1"), {QStringLiteral("A"), QStringLiteral("UW KAART AUB")}) +
                                displayFrame(QStringLiteral("9.2"), {QStringLiteral("B"), QStringLiteral("IN BEHANDELING")}));
        QVERIFY(rig.sim.waitForDeviceAnswers(2));
        QTest::qWait(100);
        QCOMPARE(answeredIds(rig.sim), (QStringList{QStringLiteral("9.1"), QStringLiteral("9.2")}));
        QCOMPARE(rig.sink.events, (QStringList{QStringLiteral("progress UW KAART AUB"), QStringLiteral("status 1"),
                                               QStringLiteral("progress IN BEHANDELING"), QStringLiteral("status 2")}));
    }

    void partialFramesOfTwoConnectionsDoNotMix() {
        Rig rig;
        QVERIFY(rig.open());
        Sim second;
        QVERIFY(second.connectToKiosk(rig.channel.serverPort()));
        // A client can be connected before the server side has taken the connection up, so the
        // test waits for the channel's own count.
        QTRY_COMPARE(rig.channel.openConnections(), 2);

        const QByteArray first = frameOfSize(QStringLiteral("10.1"), 700);
        rig.sim.sendDeviceBytes(first.left(300));
        // The first 300 of 700 bytes must have been read before the second terminal speaks;
        // otherwise its frame could arrive while nothing is held and the test would prove nothing.
        // One buffer shared by both connections would break both messages.
        QTRY_COMPARE(rig.logged("CCV Created Socket: Length is Not equal"), 1);
        second.sendDeviceBytes(displayFrame(QStringLiteral("20.1"), {QStringLiteral("X")}));
        QVERIFY(second.waitForDeviceAnswers(1));
        rig.sim.sendDeviceBytes(first.mid(300));
        QVERIFY(rig.sim.waitForDeviceAnswers(1));
        QCOMPARE(answeredIds(second), QStringList{QStringLiteral("20.1")});
        QCOMPARE(answeredIds(rig.sim), QStringList{QStringLiteral("10.1")});
        QCOMPARE(rig.logged("CVV Created Socket: Disconnected (Error)"), 0);
    }

    void connectionsFromAnyOtherPeerAreRefused_data() {
        QTest::addColumn<QString>("terminal");
        // Also a loopback address, but not the one the simulator comes from, so it shows that the
        // exact address is compared and not merely that the peer is local.
        QTest::newRow("another address") << QStringLiteral("127.0.0.2");
        // With no address set, or just blanks, nobody may connect: an unset terminal must not mean
        // that any peer is welcome.
        QTest::newRow("no terminal address") << QString();
        QTest::newRow("blank terminal address") << QStringLiteral("  ");
    }
    void connectionsFromAnyOtherPeerAreRefused() {
        QFETCH(QString, terminal);
        Rig rig;
        rig.terminalAddress = terminal;
        // Creates the server by itself instead of through open(), because open() also demands a
        // successful connection and here either outcome is allowed.
        QVERIFY(QCoro::waitFor(rig.channel.createServer()));
        // TCP may complete the connection before the channel looks at the peer, so connecting can
        // succeed. In that case a request that would normally cause progress is sent, to show that
        // it is not acted on.
        if (rig.sim.connectToKiosk(rig.channel.serverPort())) rig.sim.sendDeviceBytes(displayFrame(QStringLiteral("1.1"), {QStringLiteral("UW KAART AUB")}));
        QVERIFY(rig.sim.waitForDeviceDisconnect());
        QTest::qWait(50);  // nothing of the refused connection is read late
        QVERIFY(rig.sim.deviceAnswers().isEmpty());
        QVERIFY(rig.sink.events.isEmpty());
        QCOMPARE(rig.logged("CCV Created Socket: Received Data"), 0);
        QCOMPARE(rig.channel.openConnections(), 0);
        QVERIFY(!rig.channel.deviceTimerActive());
    }

    void aTerminalNamedByHostNameIsAccepted() {
        Rig rig;
        // The peer shows up as an IP address, so the name has to be resolved before the two can
        // match; comparing the texts would refuse this terminal.
        rig.terminalAddress = QStringLiteral("localhost");
        QVERIFY(rig.open());
        rig.sim.sendDeviceBytes(displayFrame(QStringLiteral("3.1"), {QStringLiteral("IN BEHANDELING")}));
        QVERIFY(rig.sim.waitForDeviceAnswers(1));
        QCOMPARE(rig.sink.events, QStringList{QStringLiteral("status 2")});
    }

    void messagesThatCannotBeReadAreLoggedAndAnsweredWithFailure_data() {
        // The columns are the raw bytes sent, then what the failure answer must echo: the id, the
        // request type and the output targets. An empty targets list means that the answer names
        // no device.
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("answeredId");  // empty: nothing to pair an answer with
        QTest::addColumn<QString>("requestType");
        QTest::addColumn<QStringList>("targets");
        const QString ns = Sim::ns;
        const QString none;
        const QString output = QStringLiteral("Output");
        // The start tag never ends, so no id can be read from it.
        QTest::newRow("not xml") << Sim::frame(QStringLiteral("<DeviceRequest")) << none << none << QStringList{};
        // The start tag is complete and the damage comes after it, so id and type can still be
        // echoed.
        QTest::newRow("broken after its start tag")
            << Sim::frame(QStringLiteral("<DeviceRequest RequestID=\"1\" RequestType=\"Output\"><Output <<")) << QStringLiteral("1") << output << QStringList{};
        QTest::newRow("invalid utf-8") << ([] {
            // The "@" is only a marker that is swapped for the byte 0xFF, which cannot occur in
            // UTF-8. The frame is put together from bytes because a QString could not carry that
            // byte.
            QByteArray payload = Sim::deviceRequest(QStringLiteral("1"), {QStringLiteral("Printer"), {QStringLiteral("@")}}).toUtf8();
            payload.replace('@', '\xff');
            QByteArray prefix(4, '\0');
            qToBigEndian<qint32>(qint32(payload.size()), prefix.data());
            return prefix + payload;
        }()) << QStringLiteral("1") << output << QStringList{};
        // Qt reads bad 16- and 32-bit text with replacement characters and no error: the kiosk
        // checks the bytes itself. The start tag is still read, so the request is answered.
        const auto wide = [](QStringConverter::Encoding encoding, const QByteArray& spoil) {
            // Builds the request with a marker, encodes it, and replaces the marker's encoded
            // bytes with the faulty ones. The markup around it stays valid in that encoding, so
            // the spoiled text is the one fault.
            const QString document = Sim::deviceRequest(QStringLiteral("1"), {QStringLiteral("Printer"), {QStringLiteral("@")}});
            QStringEncoder encode(encoding);
            QByteArray payload = encode(document);
            // The marker is encoded by itself to get its byte pattern in the same encoding, two
            // bytes in UTF-16 and four in UTF-32. A separate encoder keeps the state of the first
            // out of it.
            QStringEncoder encodeAt(encoding);
            const QByteArray at = encodeAt(QStringLiteral("@"));
            payload.replace(at, spoil);
            QByteArray prefix(4, '\0');
            qToBigEndian<qint32>(qint32(payload.size()), prefix.data());
            return prefix + payload;
        };
        QTest::newRow("utf-16, odd last byte") << ([] {
            QStringEncoder encode(QStringConverter::Utf16LE);
            QByteArray payload = encode(Sim::deviceRequest(QStringLiteral("1"), {QStringLiteral("Printer"), {QStringLiteral("x")}}));
            // One single byte after a whole number of two-byte units leaves half a unit at the
            // end.
            payload.append('\n');
            QByteArray prefix(4, '\0');
            qToBigEndian<qint32>(qint32(payload.size()), prefix.data());
            return prefix + payload;
        }()) << QStringLiteral("1") << output << QStringList{};
        // In little-endian order the bytes 3D D8 are U+D83D, a high surrogate, and 78 00 is a
        // plain "x" where its low half would have to be. The explicit length is needed because the
        // data holds a zero byte.
        QTest::newRow("utf-16, lone high surrogate") << wide(QStringConverter::Utf16LE, QByteArray("\x3d\xd8x\0", 4))
                                                     << QStringLiteral("1") << output << QStringList{};
        // DC 01 read big-endian is U+DC01, the second half of a pair with no first half before it.
        QTest::newRow("utf-16 big-endian, lone low surrogate") << wide(QStringConverter::Utf16BE, QByteArray("\xdc\x01", 2))
                                                               << QStringLiteral("1") << output << QStringList{};
        // The bytes 00 00 11 00 are 0x00110000 in little-endian order, exactly one more than the
        // highest code point, U+10FFFF.
        QTest::newRow("utf-32, above U+10FFFF") << wide(QStringConverter::Utf32LE, QByteArray("\0\0\x11\0", 4))
                                                << QStringLiteral("1") << output << QStringList{};
        // Big-endian this is U+D800. Surrogates belong to UTF-16 only and are no characters in
        // UTF-32.
        QTest::newRow("utf-32, a surrogate") << wide(QStringConverter::Utf32BE, QByteArray("\0\0\xd8\0", 4))
                                             << QStringLiteral("1") << output << QStringList{};
        QTest::newRow("unknown encoding")
            << Sim::frame(Sim::deviceRequest(QStringLiteral("1"), {{QStringLiteral("Printer"), {QStringLiteral("x")}}}, QStringLiteral("x-klingon")))
            << QStringLiteral("1") << output << QStringList{};
        // Well-formed XML, but OutDeviceTarget stands both as an attribute and as a child element
        // of the same Output, so it does not fit the single text the records expect.
        QTest::newRow("wrong kind in the records")
            << Sim::frame(QStringLiteral("<DeviceRequest RequestID=\"1\" RequestType=\"Output\"><Output OutDeviceTarget=\"Printer\"><OutDeviceTarget/></Output>"
                                         "</DeviceRequest>"))
            << QStringLiteral("1") << output << QStringList{};
        // Guards against reading by unbounded recursion: the depth must end in a failure answer
        // and not in an exhausted stack.
        QTest::newRow("nested ten thousand deep")
            << Sim::frame(QStringLiteral("<DeviceRequest RequestID=\"1\" RequestType=\"Output\">") + QStringLiteral("<a>").repeated(10000) +
                          QStringLiteral("</a>").repeated(10000) + QStringLiteral("</DeviceRequest>"))
            << QStringLiteral("1") << output << QStringList{};
        // This one parses, yet it names no device to act on. The answer echoes its type "Input",
        // which shows that the type is taken from the request and not fixed.
        QTest::newRow("no output target")
            << Sim::frame(QStringLiteral("<DeviceRequest xmlns=\"%1\" RequestID=\"1\" RequestType=\"Input\"><Input/></DeviceRequest>").arg(ns))
            << QStringLiteral("1") << QStringLiteral("Input") << QStringList{};
        // Another kind of message that still carries a RequestID: it gets a failure under that id,
        // with an empty request type because it has none.
        QTest::newRow("not a device request")
            << Sim::frame(QStringLiteral("<CardServiceResponse xmlns=\"%1\" RequestID=\"1\" OverallResult=\"Success\"/>").arg(ns)) << QStringLiteral("1")
            << none << QStringList{};
        // The one row whose failure answer lists a target. The document can be read whole, so its
        // Printer is known even though the type is lacking.
        QTest::newRow("no request type")
            << Sim::frame(QStringLiteral("<DeviceRequest RequestID=\"4\"><Output OutDeviceTarget=\"Printer\"/></DeviceRequest>")) << QStringLiteral("4")
            << none << QStringList{QStringLiteral("Printer")};
        QTest::newRow("no request id")
            << Sim::frame(QStringLiteral("<DeviceRequest RequestType=\"Output\"><Output OutDeviceTarget=\"Printer\"/></DeviceRequest>")) << none << none
            << QStringList{};
        // Read as a signed number the prefix FFFFFFF0 is -16, so there is no frame at all. The
        // bytes after it must be dropped as well, or they would be taken for the next length and
        // the good request that follows would be lost.
        QTest::newRow("impossible length") << QByteArray::fromHex("fffffff0") + QByteArray("<x/>") << none << none << QStringList{};
        // Decoded, its "+ADw-b+AD4-" would be markup: the encoding is refused.
        QTest::newRow("declared utf-7") << fixtureFrame(QStringLiteral("device-display-utf7.xml")) << QStringLiteral("482.2") << output
                                        << QStringList{};
        QTest::newRow("a document type declaration") << fixtureFrame(QStringLiteral("device-display-doctype.xml")) << QStringLiteral("482.3")
                                                     << output << QStringList{};
        // Element and attribute names are all as expected, and only the namespace differs.
        // Requests without a namespace are accepted elsewhere in these tests, so it is a foreign
        // one that is refused.
        QTest::newRow("another namespace")
            << Sim::frame(QStringLiteral("<DeviceRequest xmlns=\"urn:example:other-point-of-sale\" RequestID=\"6.1\" RequestType=\"Output\">"
                                         "<Output OutDeviceTarget=\"CashierDisplay\"><TextLine>UW KAART AUB</TextLine></Output></DeviceRequest>"))
            << QStringLiteral("6.1") << output << QStringList{};
    }
    void messagesThatCannotBeReadAreLoggedAndAnsweredWithFailure() {
        QFETCH(QByteArray, frame);
        QFETCH(QString, answeredId);
        QFETCH(QString, requestType);
        QFETCH(QStringList, targets);
        Rig rig;
        QVERIFY(rig.open());
        rig.sim.sendDeviceBytes(frame);
        // Waits for the error before sending more, so that the bad message has been dealt with on
        // its own and the good one arrives in a later read.
        QTRY_VERIFY(rig.logged("CVV Created Socket: Disconnected (Error)") == 1);
        // A good request after it is still answered: nothing of the bad one is left behind.
        rig.sim.sendDeviceBytes(displayFrame(QStringLiteral("2.1"), {QStringLiteral("A")}));
        QVERIFY(rig.sim.waitForDeviceAnswers(answeredId.isEmpty() ? 1 : 2));
        QTest::qWait(50);
        // With no id there is nothing to address an answer to, so only the good request is
        // answered. Otherwise the failure comes first, in the order of sending.
        const QStringList expected = answeredId.isEmpty() ? QStringList{QStringLiteral("2.1")} : QStringList{answeredId, QStringLiteral("2.1")};
        QCOMPARE(answeredIds(rig.sim), expected);
        const auto errors = rig.log->eventsWithStage(QStringLiteral("CVV Created Socket: Disconnected (Error)"));
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().error->startsWith(QLatin1String("CVV XMl Convert error-  ")));
        QVERIFY(errors.first().description.startsWith(QLatin1String("[")));
        // A request that was framed but cannot be answered is logged as such.
        const bool framed = qFromBigEndian<qint32>(frame.constData()) >= 0;
        QCOMPARE(rig.logged("CCV Created Socket: Not Answered"), answeredId.isEmpty() && framed ? 1 : 0);
        if (answeredId.isEmpty()) return;
        const Sim::DeviceAnswer& failure = rig.sim.deviceAnswers().first();
        QVERIFY(failure.wellFormed);
        QCOMPARE(failure.overallResult, QStringLiteral("Failure"));
        QCOMPARE(failure.requestType, requestType);
        QCOMPARE(failure.workstationId, QStringLiteral("VelmoPOS"));
        QStringList answeredTargets;
        // A failure has to be reported for each device the answer names as well as for the request
        // as a whole.
        for (const auto& [target, result] : failure.outputs) {
            answeredTargets.append(target);
            QCOMPARE(result, QStringLiteral("Failure"));
        }
        QCOMPARE(answeredTargets, targets);
        QCOMPARE(rig.sim.deviceAnswers().last().overallResult, QStringLiteral("Success"));
    }

    // Every request that is framed but cannot be read whole is answered "Failure" with the
    // RequestID that a reader following the standard finds in its start (readings.json, also
    // read by Python's expat); where it finds none the request is logged as not answered. Nothing
    // of it reaches the payment state.
    void requestsTheKioskCannotReadAreAnsweredByTheirStart_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("requestId");  // null: none can be read
        // One row per entry, named after its fixture. A JSON null becomes a null QString, which
        // the test takes as "logged but not answered"; it asks isNull() and not isEmpty(), so the
        // two must not be mixed up here.
        for (const Json& entry : ccvReadings("requestStarts")) {
            const QString fixture = QString::fromStdString(entry["fixture"].get<std::string>());
            QTest::newRow(qPrintable(fixture)) << fixture
                                               << (entry["requestId"].is_null() ? QString() : QString::fromStdString(entry["requestId"].get<std::string>()));
        }
    }
    void requestsTheKioskCannotReadAreAnsweredByTheirStart() {
        QFETCH(QString, fixture);
        QFETCH(QString, requestId);
        Rig rig;
        QVERIFY(rig.open());
        rig.sim.sendDeviceBytes(fixtureFrame(fixture));
        QTRY_VERIFY(rig.logged("CVV Created Socket: Disconnected (Error)") == 1);
        rig.sim.sendDeviceBytes(displayFrame(QStringLiteral("2.1"), {QStringLiteral("A")}));
        // The readable request sent last is answered in either case, so it marks the point where
        // the bad one has been finished with. Two answers are awaited when the bad one has an id,
        // otherwise one.
        QVERIFY(rig.sim.waitForDeviceAnswers(requestId.isNull() ? 1 : 2));
        const QStringList expected = requestId.isNull() ? QStringList{QStringLiteral("2.1")} : QStringList{requestId, QStringLiteral("2.1")};
        QCOMPARE(answeredIds(rig.sim), expected);
        QCOMPARE(rig.logged("CCV Created Socket: Not Answered"), requestId.isNull() ? 1 : 0);
        if (!requestId.isNull()) {
            const Sim::DeviceAnswer& failure = rig.sim.deviceAnswers().first();
            QVERIFY(failure.wellFormed);
            QCOMPARE(failure.overallResult, QStringLiteral("Failure"));
            QCOMPARE(failure.requestType, QStringLiteral("Output"));
        }
        QCOMPARE(rig.sink.events, QStringList{});
    }

    // A message over the size limit keeps as many first bytes as a readable one may have, so
    // that a start tag far in is still found and answered.
    void aMessageOverTheLimitIsAnsweredFromItsStartWhereverItStands() {
        Rig rig;
        QVERIFY(rig.open());
        // The comment puts the start tag more than 6000 bytes into the document, so looking at
        // just a short piece of the beginning would not find the RequestID.
        const QString comment = QStringLiteral("<!--") + QString(6000, QLatin1Char(' ')) + QStringLiteral("-->\n");
        // The text line alone is as long as the largest payload allowed, so with the markup around
        // it the document is certainly over the limit.
        QString document = Sim::deviceRequest(QStringLiteral("15.1"), {QStringLiteral("Printer"), {QString(CcvFrameReader::defaultMaxPayload, QLatin1Char('x'))}});
        document.insert(document.indexOf(QLatin1String("<DeviceRequest")), comment);
        const QByteArray tooLarge = Sim::frame(document);
        QVERIFY(tooLarge.size() > CcvFrameReader::defaultMaxPayload + 4);
        // Both go in one write: the channel has to skip exactly the announced length of the first
        // to find where 15.2 begins.
        rig.sim.sendDeviceBytes(tooLarge + displayFrame(QStringLiteral("15.2"), {QStringLiteral("A")}));
        QVERIFY(rig.sim.waitForDeviceAnswers(2));
        QCOMPARE(answeredIds(rig.sim), (QStringList{QStringLiteral("15.1"), QStringLiteral("15.2")}));
        QCOMPARE(rig.sim.deviceAnswers().first().overallResult, QStringLiteral("Failure"));
    }

    // The prefix is a shorthand for the namespace: the request is its unprefixed twin.
    void aPrefixedRequestIsHandledAsItsTwin() {
        // Runs one fixture on a fresh Rig and returns all that can be seen of it as one list. The
        // early returns give a marker text instead of using QVERIFY, whose bare return does not
        // compile in a lambda that returns a value.
        const auto run = [](const QString& fixture) {
            Rig rig;
            if (!rig.open()) return QStringList{QStringLiteral("not open")};
            rig.sim.sendDeviceBytes(fixtureFrame(fixture));
            if (!rig.sim.waitForDeviceAnswers(1)) return QStringList{QStringLiteral("not answered")};
            const Sim::DeviceAnswer& a = rig.sim.deviceAnswers().first();
            QStringList seen{a.requestId, a.requestType, a.overallResult, a.outDeviceTarget, a.outResult};
            seen += rig.sink.events;
            for (const LogModel& e : rig.log->eventsWithStage(QStringLiteral("CCV Created Socket: Cashier Display Text"))) seen.append(e.description);
            seen.append(QString::number(rig.logged("CVV Created Socket: Disconnected (Error)")));
            return seen;
        };
        const QStringList twin = run(QStringLiteral("device-display.xml"));
        // The plain version is pinned to literal values first. Comparing just the two runs would
        // also pass if both failed in the same way.
        QCOMPARE(twin, (QStringList{QStringLiteral("482.1"), QStringLiteral("Output"), QStringLiteral("Success"), QStringLiteral("CashierDisplay"),
                                    QStringLiteral("Success"), QStringLiteral("progress UW KAART AUB"), QStringLiteral("status 1"),
                                    QStringLiteral("BEDRAG EUR 24,95"), QStringLiteral("MAESTRO"), QStringLiteral("UW KAART AUB"), QStringLiteral("0")}));
        QCOMPARE(run(QStringLiteral("device-display-prefixed.xml")), twin);
    }

    void aRequestToTwoDevicesIsAnsweredForEach() {
        Rig rig;
        QVERIFY(rig.open());
        // One request with two outputs must give one answer with two results, in the order of the
        // request. The blanks around the amount line are there to show that lines are trimmed.
        const QList<Sim::DeviceOutput> outputs{
            {QStringLiteral("Printer"), {QStringLiteral("KLANTTICKET"), QStringLiteral("MAESTRO 6703xxxxxxxxx1234"), QStringLiteral("EUR 12,50")}},
            {QStringLiteral("CashierDisplay"), {QStringLiteral(" BEDRAG EUR 12,50 "), QStringLiteral("IN BEHANDELING")}},
        };
        rig.sim.sendDeviceBytes(Sim::frame(Sim::deviceRequest(QStringLiteral("31"), outputs, QStringLiteral("utf-8"), QStringLiteral("KASSA-2"))));
        QVERIFY(rig.sim.waitForDeviceAnswers(1));
        const Sim::DeviceAnswer& a = rig.sim.deviceAnswers().first();
        QVERIFY(a.wellFormed);
        QCOMPARE(a.requestId, QStringLiteral("31"));
        QCOMPARE(a.workstationId, QStringLiteral("KASSA-2"));  // the request's own, echoed
        QCOMPARE(a.overallResult, QStringLiteral("Success"));
        QCOMPARE(a.outputs, (QList<QPair<QString, QString>>{{QStringLiteral("Printer"), QStringLiteral("Success")},
                                                             {QStringLiteral("CashierDisplay"), QStringLiteral("Success")}}));
        QCOMPARE(rig.sink.events, (QStringList{QStringLiteral("progress IN BEHANDELING"), QStringLiteral("status 2")}));
        const auto printed = rig.log->eventsWithStage(QStringLiteral("CCV Created Socket: Printer Text"));
        QCOMPARE(printed.size(), 2);
        QVERIFY(printed[0].description.startsWith(QLatin1String("KLANTTICKET\n")));
        // The display's lines are logged here too, trimmed and each ended by a newline.
        QCOMPARE(printed[1].description, QStringLiteral("BEDRAG EUR 12,50\nIN BEHANDELING\n"));
        // Answering does not stop the watchdog: it goes on waiting for the terminal's next
        // request.
        QVERIFY(rig.channel.deviceTimerActive());
    }

    void aRequestInIso88591IsReadAndAnswered() {
        Rig rig;
        QVERIFY(rig.open());
        const QString document = Sim::deviceRequest(
            QStringLiteral("12.1"), {{QStringLiteral("CashierDisplay"), {QStringLiteral("Crème brûlée"), QStringLiteral("UW KAART AUB")}}},
            QStringLiteral("ISO-8859-1"));
        const QByteArray frame = Sim::frame(document, "ISO-8859-1");
        // Confirms that the frame really holds one-byte letters: E8, FB and E9 for the three
        // accented ones. The last "e" is written as \x65 because a plain e after \xe9 would be
        // read as a further hex digit.
        QVERIFY(frame.contains("Cr\xe8me br\xfbl\xe9\x65"));
        rig.sim.sendDeviceBytes(frame);
        QVERIFY(rig.sim.waitForDeviceAnswers(1));
        QCOMPARE(rig.sim.deviceAnswers().first().overallResult, QStringLiteral("Success"));
        QCOMPARE(rig.log->eventsWithStage(QStringLiteral("CCV Created Socket: Cashier Display Text")).first().description, QStringLiteral("Crème brûlée"));
        QCOMPARE(rig.sink.events, (QStringList{QStringLiteral("progress UW KAART AUB"), QStringLiteral("status 1")}));
    }

    void aMessageOverTheLimitIsAnsweredWithFailureUnread() {
        qputenv("KIOSK_CCV_MAXMESSAGEBYTES", "2000");
        Rig rig;
        // The result is kept and checked after the variable is removed, since a failed check
        // returns from the test at once and would leave the small limit set for the tests that
        // follow.
        const bool opened = rig.open();
        QTRY_COMPARE(rig.channel.openConnections(), 1);  // its frame reader has taken the limit
        qunsetenv("KIOSK_CCV_MAXMESSAGEBYTES");
        QVERIFY(opened);
        const QByteArray tooLarge = frameOfSize(QStringLiteral("13.1"), 50000);
        // Nine pieces of 5000 bytes and the remaining 5000 make up the 50000. The 49996 in the
        // expected error is the payload without its prefix.
        rig.sim.sendDeviceFrameInChunks(tooLarge, QList<int>(9, 5000));
        rig.sim.sendDeviceBytes(displayFrame(QStringLiteral("13.2"), {QStringLiteral("A")}));
        QVERIFY(rig.sim.waitForDeviceAnswers(2));
        QCOMPARE(answeredIds(rig.sim), (QStringList{QStringLiteral("13.1"), QStringLiteral("13.2")}));
        QCOMPARE(rig.sim.deviceAnswers().first().overallResult, QStringLiteral("Failure"));
        QCOMPARE(rig.sim.deviceAnswers().last().overallResult, QStringLiteral("Success"));
        const auto errors = rig.log->eventsWithStage(QStringLiteral("CVV Created Socket: Disconnected (Error)"));
        // The message arrives in many pieces but is reported once, not again for each piece that
        // is skipped.
        QCOMPARE(errors.size(), 1);
        QCOMPARE(*errors.first().error,
                 QStringLiteral("CVV XMl Convert error-  A message of 49996 bytes is larger than the limit of 2000 bytes; it is skipped"));
        QCOMPARE(rig.logged("CCV Created Socket: Received Data"), 1);  // only the good one was read
    }

    void aSlowLargeFrameIsLoggedInBoundedPieces() {
        Rig rig;
        QVERIFY(rig.open());
        const QByteArray frame = frameOfSize(QStringLiteral("14.1"), 200000);
        int delivered = 0;
        // Nineteen pieces of 10000 bytes and a last one of the same size. The condition waits for
        // each to be read separately, so the counts below are exact.
        rig.sim.sendDeviceFrameInChunks(frame, QList<int>(19, 10000), [&] {
            const bool read = rig.logged("CCV Created Socket: Length is Not equal") > delivered;
            if (read) ++delivered;
            return read;
        });
        QVERIFY(rig.sim.waitForDeviceAnswers(1));
        QCOMPARE(answeredIds(rig.sim), QStringList{QStringLiteral("14.1")});
        const auto compares = rig.log->eventsWithStage(QStringLiteral("CCV Data Compare"));
        // Reads 2 to 20 are each joined to bytes already held, which gives 19 comparisons. Their
        // firstDataLength is the total so far, so the last one shows the full 200000.
        QCOMPARE(compares.size(), 19);
        for (const LogModel& e : compares) {
            QVERIFY(e.description.size() < 1500);
            const Json compare = JsonRead::parse(e.description);
            // The log holds only the first bytes of the data and its length as a number. Logging
            // the whole buffer at each read would make the log grow with the square of the message
            // size.
            QCOMPARE(int(compare["firstData"].size()), int(CcvFrame::loggedBytes));
            QCOMPARE(compare["secondDataLength"].get<qint64>(), qint64(10000));
        }
        QCOMPARE(JsonRead::parse(compares.last().description)["firstDataLength"].get<qint64>(), qint64(200000));
        const auto unequal = rig.log->eventsWithStage(QStringLiteral("CCV Created Socket: Length is Not equal"));
        // Reads 1 to 19 leave the message incomplete. Each event describes just the new piece of
        // 10000 bytes, not what has been gathered.
        QCOMPARE(unequal.size(), 19);
        for (const LogModel& e : unequal) QVERIFY(e.description.endsWith(QLatin1String("...] (10000 bytes)")));
        const auto received = rig.log->eventsWithStage(QStringLiteral("CCV Created Socket: Received Data"));
        QVERIFY(received.first().description.endsWith(QLatin1String("...] (200000 bytes)")));
    }

    void aRequestWithAHundredThousandChildrenIsAnswered() {
        Rig rig;
        QVERIFY(rig.open());
        QString children;
        // The names all differ, from c0 to c99999, so a reader that searches earlier names one by
        // one for each child would take quadratic time. Together they come to 888890 characters.
        for (int i = 0; i < 100000; ++i) children += QStringLiteral("<c%1/>").arg(i);
        const QString document = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DeviceRequest RequestID=\"15.1\" RequestType=\"Output\">"
                                                "<Output OutDeviceTarget=\"Printer\"><TextLine>x</TextLine></Output>%1</DeviceRequest>")
                                     .arg(children);
        QVERIFY(document.size() < CcvFrameReader::defaultMaxPayload);
        rig.sim.sendDeviceBytes(Sim::frame(document));
        rig.sim.sendDeviceBytes(displayFrame(QStringLiteral("15.2"), {QStringLiteral("A")}));
        // The largest request a terminal may send: the Debug build with the sanitizers needs
        // half a minute for it on two quiet cores (a Release bench times it), a busy machine
        // several times that.
        QVERIFY(rig.sim.waitForDeviceAnswers(2, 4 * TestWait::boundMs));
        QCOMPARE(answeredIds(rig.sim), (QStringList{QStringLiteral("15.1"), QStringLiteral("15.2")}));
        QCOMPARE(rig.sim.deviceAnswers().first().overallResult, QStringLiteral("Success"));
    }

    void onlyRequestsNamingADeviceArmTheWatchdog_data() {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("armed");
        QTest::newRow("display request") << displayFrame(QStringLiteral("1"), {QStringLiteral("A")}) << true;
        // Whether the watchdog starts depends on a device being named, not on an answer being
        // sent.
        QTest::newRow("without request id, still unanswered")
            << Sim::frame(QStringLiteral("<DeviceRequest RequestType=\"Output\"><Output OutDeviceTarget=\"Printer\"/></DeviceRequest>")) << true;
        QTest::newRow("no output target") << Sim::frame(QStringLiteral("<DeviceRequest RequestID=\"1\" RequestType=\"Input\"/>")) << false;
        QTest::newRow("unreadable") << Sim::frame(QStringLiteral("<<")) << false;
    }
    void onlyRequestsNamingADeviceArmTheWatchdog() {
        QFETCH(QByteArray, frame);
        QFETCH(bool, armed);
        Rig rig;
        QVERIFY(rig.open());
        rig.sim.sendDeviceBytes(frame);
        // Even the unreadable row logs this stage, so it can serve all the rows as the sign that
        // the message was taken up. Checking the timer earlier would make the false rows pass
        // without proof.
        QTRY_VERIFY(rig.logged("CCV Created Socket: Received Data") == 1);
        QCOMPARE(rig.channel.deviceTimerActive(), armed);
    }

    void theWatchdogAsksForRecoveryAfterSilence() {
        Rig rig;
        rig.channel.setDeviceTimeout(std::chrono::milliseconds(150));
        QVERIFY(rig.open());
        rig.sim.sendDeviceBytes(displayFrame(QStringLiteral("42.3"), {QStringLiteral("READ CARD")}));
        QVERIFY(rig.sim.waitForDeviceAnswers(1));
        QVERIFY(rig.channel.deviceTimerActive());
        // The recovery call carries the id of the request after which the terminal fell silent.
        QTRY_COMPARE(rig.recoveries, QStringList{QStringLiteral("42.3")});
        QVERIFY(!rig.channel.deviceTimerActive());
        // Twice the timeout, so a timer that repeated would have fired again by now.
        QTest::qWait(300);
        QCOMPARE(rig.recoveries.size(), 1);  // one shot
    }

    void everyDeviceRequestReArmsTheWatchdogForItsOwnId() {
        Rig rig;
        QVERIFY(rig.open());
        rig.sim.sendDeviceBytes(displayFrame(QStringLiteral("5.1"), {QStringLiteral("A")}));
        rig.sim.sendDeviceBytes(displayFrame(QStringLiteral("5.2"), {QStringLiteral("B")}));
        QVERIFY(rig.sim.waitForDeviceAnswers(2));
        QVERIFY(rig.channel.deviceTimerActive());
        // Calls the timeout handler directly instead of waiting for the timer, which has its long
        // default here. Only 5.2 may be reported: the second request replaces the first and does
        // not add to it.
        rig.channel.onDeviceTimeout();
        QCOMPARE(rig.recoveries, QStringList{QStringLiteral("5.2")});
        QVERIFY(!rig.channel.deviceTimerActive());
    }

    void theWatchdogIsCancelledWhenTheConnectionEnds() {
        Rig rig;
        rig.channel.setDeviceTimeout(std::chrono::milliseconds(300));
        QVERIFY(rig.open());
        rig.sim.sendDeviceBytes(displayFrame(QStringLiteral("6.1"), {QStringLiteral("A")}));
        QVERIFY(rig.sim.waitForDeviceAnswers(1));
        rig.sim.closeDeviceConnection();
        // This stage shows that the channel itself has noticed the end of the connection; the
        // simulator closing its side does not mean that yet.
        QTRY_COMPARE(rig.logged("CVV Created Socket: Connection Done. Waiting new data"), 1);
        QVERIFY(!rig.channel.deviceTimerActive());
        QTest::qWait(500);  // past the watchdog's time
        QVERIFY(rig.recoveries.isEmpty());
        QCOMPARE(rig.channel.openConnections(), 0);
        QCOMPARE(rig.logged("CVV Created Socket: Disconnected (Error)"), 0);  // a normal end is no error
    }

    void echoedValuesAreEscapedInTheAnswer() {
        Rig rig;
        QVERIFY(rig.open());
        rig.sim.sendDeviceBytes(Sim::frame(Sim::deviceRequest(QStringLiteral("1&<\"2"), {QStringLiteral("Odd\"Target&"), {QStringLiteral("x")}})));
        QVERIFY(rig.sim.waitForDeviceAnswers(1));
        const Sim::DeviceAnswer& a = rig.sim.deviceAnswers().first();
        QCOMPARE(a.requestId, QStringLiteral("1&<\"2"));
        QCOMPARE(a.outDeviceTarget, QStringLiteral("Odd\"Target&"));
        // Equal values after parsing show that nothing was lost, and the raw text shows how: &, <
        // and the quote are written as entities, without which the attribute would end early and
        // the answer would not be XML.
        QVERIFY(a.text.contains(QLatin1String("RequestID=\"1&amp;&lt;&quot;2\"")));
    }

    void aTakenPortIsReportedAndTriedAgain() {
        Rig rig;
        QTcpServer squatter;
        // A plain server that is no device channel holds the port, which is what separates this
        // case from a port held by the kiosk's own listener.
        QVERIFY(squatter.listen(QHostAddress::LocalHost, 0));
        rig.channel.setPort(squatter.serverPort());
        QVERIFY(!QCoro::waitFor(rig.channel.createServer()));
        QVERIFY(!rig.channel.serverCreated());
        // The text is built while the squatter still listens, because serverPort() gives 0 once it
        // is closed.
        const QString named = QStringLiteral("The kiosk's CCV device port %1 is held by another program: the card terminal cannot reach the kiosk")
                                  .arg(squatter.serverPort());
        QCOMPARE(rig.channel.listenFailure(), named);
        QCOMPARE(rig.logged("CCV Socket Create"), 1);
        QCOMPARE(rig.log->events.last().error, named);
        squatter.close();
        QVERIFY(QCoro::waitFor(rig.channel.createServer()));
        QVERIFY(rig.channel.serverCreated());
        // A repeated call succeeds without listening again, and the count below stays at the one
        // failure from before.
        QVERIFY(QCoro::waitFor(rig.channel.createServer()));  // already listening
        QCOMPARE(rig.logged("CCV Socket Create"), 1);
    }

    // The kiosk's own listener on the port is ready: the terminal's requests reach it.
    void thePortHeldByTheKiosksOwnListenerCountsAsReady() {
        Rig rig;
        QVERIFY(rig.open());
        CcvDeviceChannel second;
        second.setListenAddress(QHostAddress(QHostAddress::LocalHost));
        second.setPort(rig.channel.serverPort());
        // Success here means that the port is served, not that this channel serves it:
        // serverCreated() stays false. No failure is logged, and the request at the end is still
        // answered by the first channel.
        QVERIFY(QCoro::waitFor(second.createServer()));
        QVERIFY(!second.serverCreated());
        QCOMPARE(rig.logged("CCV Socket Create"), 0);
        rig.sim.sendDeviceBytes(displayFrame(QStringLiteral("3.1"), {QStringLiteral("A")}));
        QVERIFY(rig.sim.waitForDeviceAnswers(1));
        QCOMPARE(rig.sim.deviceAnswers().first().overallResult, QStringLiteral("Success"));
    }

    void theDevicePortIsASetting() {
        QTcpServer probe;
        // Borrows a free port from the system and gives it back, so that the number can be set as
        // the channel's port.
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        qputenv("KIOSK_CCV_DEVICEPORT", QByteArray::number(port));
        Rig rig;
        CcvDeviceChannel configured;
        configured.setListenAddress(QHostAddress(QHostAddress::LocalHost));
        // Removed before the server is created, so the port that counts must already have been
        // taken from the environment by then. It also keeps the setting away from the plain
        // channel below.
        qunsetenv("KIOSK_CCV_DEVICEPORT");
        QVERIFY(QCoro::waitFor(configured.createServer()));
        QCOMPARE(configured.serverPort(), port);
        // Without the variable the defaults apply: port 4102 and a watchdog of 50000 ms, which is
        // 50 seconds.
        CcvDeviceChannel plain;
        QCOMPARE(plain.port(), quint16(4102));
        QCOMPARE(plain.deviceTimeout(), std::chrono::milliseconds(50000));
    }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// after it; leaving that out ends in undefined symbols at link time.
KIOSK_TEST(CcvDeviceChannelTest)
#include "tst_ccv_device_channel.moc"
