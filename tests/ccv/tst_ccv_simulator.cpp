/*
 * Runs the simulated card terminal against documents built by the kiosk's own code and reads its
 * answers with the kiosk's own response model, so both sides of the protocol are checked together.
 * A test scripts a simulator, sends a document through exchange(), which gathers frames until the
 * terminal hangs up, and passes the result to read(), which parses the first frame. The simulator
 * also records what it received, and the tests compare that record with what was sent. Scripting
 * has to come before the request it should affect.
 */
#include "CcvTerminalSimulator.h"
#include "TestMain.h"
#include "payment/ccv/CCVResponseModel.h"
#include "payment/ccv/CcvDocuments.h"
#include "payment/ccv/CcvFrame.h"
#include "payment/ccv/CcvFrameReader.h"

#include <QTcpSocket>
#include <QTest>

using Sim = CcvTerminalSimulator;

namespace {

// The defaults describe a failed exchange: a refused connection gives closedByTerminal false and
// no frames, so a test that checks either one notices it.
struct Exchange {
    bool closedByTerminal = false;
    QList<QByteArray> frames;
};

// Sends one framed document on a connection of its own, as the kiosk does, and collects what
// comes back until the terminal closes the connection.
Exchange exchange(quint16 port, const QString& document) {
    Exchange out;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    if (!socket.waitForConnected(TestWait::boundMs)) return out;
    socket.write(CcvFrame::encode(document));
    CcvFrameReader reader;
    // One answer can arrive over several reads. The reader keeps the unfinished part between calls
    // and hands back only complete frames, so it must outlive the wait below.
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { out.frames += reader.append(socket.readAll()).frames; });
    // qWaitFor keeps the event loop running, which readyRead needs to be delivered. If the bound
    // passes first, the result is false and the frames gathered so far are still returned.
    out.closedByTerminal = QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, TestWait::boundMs);
    return out;
}

// value(0) yields an empty byte array when no frame came, where at(0) would assert. Further frames
// are ignored, so tests that care about the number check it themselves.
CCVResponseModel read(const Exchange& e) { return CCVResponseModel::fromPayload(CcvFrame::payloadOf(e.frames.value(0))); }

// The clock returns the same value on every call, so the documents are identical on each run.
// Every sale built here therefore carries request ID 321, which the tests compare literally.
const CcvDocuments documents(CcvClock([] { return qint64(1709647629123321); }));

}  // namespace

class CcvSimulatorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row names what the simulator must recognise in the document. Only the status request
    // has the root ServiceRequest; the other four share CardServiceRequest and differ by type.
    void everyKioskRequestIsReadAndAnswered_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("id");
        QTest::newRow("card payment") << documents.cardPayment(12.5).document << QStringLiteral("CardServiceRequest") << QStringLiteral("CardPayment")
                                      << QStringLiteral("321");
        QTest::newRow("abort") << documents.abort(QStringLiteral("321")) << QStringLiteral("CardServiceRequest") << QStringLiteral("AbortRequest")
                               << QStringLiteral("321");
        QTest::newRow("repeat last message") << documents.repeatLastMessage(QStringLiteral("325")) << QStringLiteral("CardServiceRequest")
                                             << QStringLiteral("RepeatLastMessage") << QStringLiteral("325");
        QTest::newRow("ticket reprint") << documents.ticketReprint(QStringLiteral("17")) << QStringLiteral("CardServiceRequest")
                                        << QStringLiteral("TicketReprint") << QStringLiteral("17");
        // statusRequest() takes no ID, so 220 comes from the document builder, unlike the 325 and
        // 17 that the rows above pass in.
        QTest::newRow("status") << documents.statusRequest() << QStringLiteral("ServiceRequest") << QStringLiteral("GetStatus") << QStringLiteral("220");
    }
    void everyKioskRequestIsReadAndAnswered() {
        QFETCH(QString, document);
        QFETCH(QString, root);
        QFETCH(QString, type);
        QFETCH(QString, id);
        Sim sim;
        QVERIFY(sim.listen());
        const Exchange e = exchange(sim.port(), document);
        QVERIFY(e.closedByTerminal);
        // Exactly one answer and one recorded request are required before first() is used.
        // QCOMPARE leaves the test on a mismatch, so an empty list is never dereferenced.
        QCOMPARE(e.frames.size(), 1);
        QCOMPARE(sim.requests().size(), 1);
        const Sim::Request& r = sim.requests().first();
        QVERIFY(r.wellFormed);
        QCOMPARE(r.root, root);
        QCOMPARE(r.requestType, type);
        QCOMPARE(r.requestId, id);

        const CCVResponseModel answer = read(e);
        // The request's root decides which half of the response model is filled. The unused half
        // is null, so the pointer is checked before its fields are read.
        if (root == QLatin1String("ServiceRequest")) {
            QVERIFY(answer.serviceResponse);
            QCOMPARE(answer.serviceResponse->requestID, id);
            QCOMPARE(answer.serviceResponse->overallStatus->terminalSubStatus->value, QStringLiteral("Ready"));
        } else {
            QVERIFY(answer.cardServiceResponse);
            QCOMPARE(answer.cardServiceResponse->requestID, id);
            QCOMPARE(answer.cardServiceResponse->requestType, type);
            QCOMPARE(answer.cardServiceResponse->overallResult, QStringLiteral("Success"));
        }
    }

    void aPaidSaleAnswersWithTheAmountAndAuthorisation() {
        Sim sim;
        QVERIFY(sim.listen());
        const CCVResponseModel answer = read(exchange(sim.port(), documents.cardPayment(7.5).document));
        // The amount 7.5 must travel as text with two decimals, "7.50", both in the request and in
        // the answer's tender.
        QCOMPARE(sim.requests().first().amount, QStringLiteral("7.50"));
        QCOMPARE(answer.cardServiceResponse->tender->totalAmount->value, QStringLiteral("7.50"));
        // Only the presence of the approval code and the terminal ID is checked, so the simulator
        // may choose their values.
        QVERIFY(answer.cardServiceResponse->tender->authorisation->approvalCode);
        QVERIFY(answer.cardServiceResponse->terminal->terminalID);
    }

    void answersCanBeScripted() {
        Sim sim;
        QVERIFY(sim.listen());
        // Results are set per request type: TimedOut applies to sales and leaves the repeat and
        // status answers below alone.
        sim.setOverallResult(QStringLiteral("CardPayment"), QStringLiteral("TimedOut"));
        sim.setOriginalResult(QStringLiteral("DeviceUnavailable"));
        sim.setTerminalSubStatus(QStringLiteral("ReprintTicket"));
        sim.setReaderCount(3);
        QCOMPARE(read(exchange(sim.port(), documents.cardPayment(1).document)).cardServiceResponse->overallResult, QStringLiteral("TimedOut"));
        const auto repeat = read(exchange(sim.port(), documents.repeatLastMessage(QStringLiteral("44"))));
        // The answer names 44, the ID of the repeat request itself, and not 321 from the sale
        // before it. A sale that timed out does not become the last transaction.
        QCOMPARE(repeat.cardServiceResponse->originalHeader->requestID, QStringLiteral("44"));
        QCOMPARE(repeat.cardServiceResponse->originalHeader->overallResult, QStringLiteral("DeviceUnavailable"));
        const auto status = read(exchange(sim.port(), documents.statusRequest()));
        QCOMPARE(status.serviceResponse->overallStatus->terminalSubStatus->value, QStringLiteral("ReprintTicket"));
        QCOMPARE(status.serviceResponse->overallStatus->readerStatus->size(), 3);
    }

    void misbehaviourCanBeScripted() {
        Sim sim;
        QVERIFY(sim.listen());
        // Drop closes the connection without an answer, while BadBody sends a complete frame whose
        // content cannot be parsed. The first shows up as an empty frame list, the second as an
        // exception from read().
        sim.setBehaviour(QStringLiteral("AbortRequest"), Sim::Behaviour::Drop);
        sim.setBehaviour(QStringLiteral("TicketReprint"), Sim::Behaviour::BadBody);
        const Exchange dropped = exchange(sim.port(), documents.abort(QStringLiteral("1")));
        QVERIFY(dropped.closedByTerminal);
        QVERIFY(dropped.frames.isEmpty());
        const Exchange bad = exchange(sim.port(), documents.ticketReprint(QStringLiteral("1")));
        QCOMPARE(bad.frames.size(), 1);
        QVERIFY_THROWS_EXCEPTION(std::exception, read(bad));
    }

    void answersCanBeQueuedAndNameTheLastTransaction() {
        Sim sim;
        QVERIFY(sim.listen());
        sim.setLastTransactionId(QStringLiteral("555"));
        // Queued answers are used up one per request, after which the default returns. With one
        // entry in each queue, the first sale gets PrintLastTicket and the second Success.
        sim.queueOverallResults(QStringLiteral("CardPayment"), {QStringLiteral("PrintLastTicket")});
        sim.queueTerminalSubStatuses({QStringLiteral("ReprintTicket")});
        // A terminal that still owes a ticket names its transaction and runs no sale.
        const auto owed = read(exchange(sim.port(), documents.cardPayment(1).document));
        QCOMPARE(owed.cardServiceResponse->overallResult, QStringLiteral("PrintLastTicket"));
        QCOMPARE(owed.cardServiceResponse->originalHeader->requestID, QStringLiteral("555"));
        // The repeat asks with 325 but the answer names 555, because a known last transaction
        // takes precedence over the request's own ID.
        QCOMPARE(read(exchange(sim.port(), documents.repeatLastMessage(QStringLiteral("325")))).cardServiceResponse->originalHeader->requestID,
                 QStringLiteral("555"));
        // The next sale runs and becomes the last transaction.
        QCOMPARE(read(exchange(sim.port(), documents.cardPayment(1).document)).cardServiceResponse->overallResult, QStringLiteral("Success"));
        QCOMPARE(sim.lastTransactionId(), QStringLiteral("321"));
        QCOMPARE(read(exchange(sim.port(), documents.statusRequest())).serviceResponse->overallStatus->terminalSubStatus->value,
                 QStringLiteral("ReprintTicket"));
        QCOMPARE(read(exchange(sim.port(), documents.statusRequest())).serviceResponse->overallStatus->terminalSubStatus->value,
                 QStringLiteral("Ready"));
        // The refused sale is recorded as well as the one that ran. Both show 321 because the
        // clock is fixed.
        QCOMPARE(sim.requestIds(QStringLiteral("CardPayment")), (QStringList{QStringLiteral("321"), QStringLiteral("321")}));
    }

    void aHeldRequestIsAnsweredOnDemandAndAnswersCanComeInChunks() {
        Sim sim;
        QVERIFY(sim.listen());
        sim.setBehaviour(QStringLiteral("CardPayment"), Sim::Behaviour::Silent);
        sim.setAnswerChunks({5, 50});
        // exchange() would wait its full bound here, since a silent terminal does not close the
        // connection. The test therefore drives a socket of its own.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), sim.port());
        QVERIFY(socket.waitForConnected(TestWait::boundMs));
        socket.write(CcvFrame::encode(documents.cardPayment(2).document));
        // The request must have arrived before answerHeld() is called; with nothing held, that
        // call returns false.
        QTRY_COMPARE(sim.heldRequests(QStringLiteral("CardPayment")), 1);
        QByteArray bytes;
        connect(&socket, &QTcpSocket::readyRead, this, [&] { bytes += socket.readAll(); });
        QVERIFY(sim.answerHeld(QStringLiteral("CardPayment"), QStringLiteral("Aborted")));
        // The answer comes in pieces, so the bytes are parsed only once the terminal has closed
        // the connection and the frame is complete.
        QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(CCVResponseModel::fromPayload(CcvFrame::payloadOf(bytes)).cardServiceResponse->overallResult, QStringLiteral("Aborted"));
        // Answering removes the held request, so a second call finds nothing to answer.
        QVERIFY(!sim.answerHeld(QStringLiteral("CardPayment")));
    }

    void aRawAnswerReplacesTheUsualOne() {
        Sim sim;
        QVERIFY(sim.listen());
        sim.setRawAnswer(QStringLiteral("GetStatus"), QStringLiteral("<CardServiceResponse RequestID=\"220\"/>"));
        const auto answer = read(exchange(sim.port(), documents.statusRequest()));
        // A status request answered with a card document fills the card half of the model: the
        // answer's root decides, not the question.
        QVERIFY(!answer.serviceResponse);
        QCOMPARE(answer.cardServiceResponse->requestID, QStringLiteral("220"));
    }
};

KIOSK_TEST(CcvSimulatorTest)
#include "tst_ccv_simulator.moc"
