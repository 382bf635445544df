/*
 * Runs the CCV payment client through whole card sales against a simulated terminal and compares
 * three views of the result: the payment status, the requests the terminal received and the stages
 * that were logged. A sale test builds a TestWorld, sets a CcvClientRig on it, scripts the
 * simulator and then calls startPayment or cancelPayment. Answers come in through the Qt event
 * loop, so results are awaited with the QTRY macros and timeouts are fired by calling their
 * handlers directly. Several tests share one rule: when the answer to a card payment is lost or
 * unusable, the client sends RepeatLastMessage for the same request id, and what that returns
 * decides the sale.
 */
#include "CcvFixture.h"
#include "CcvClientRig.h"
#include "TestMain.h"
#include "models/ProductModel.h"
#include "payment/ccv/CCVCardServiceResponse.h"
#include "payment/ccv/CCVResponseModel.h"
#include "payment/ccv/CcvCardOutcome.h"
#include "state/BasketProvider.h"
#include "util/AppError.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

using Sim = CcvTerminalSimulator;
using Behaviour = CcvTerminalSimulator::Behaviour;

namespace {

// These request types are the keys for scripting the simulator and for counting what it received.
// They have to match the RequestType text the client sends, or a scripted behaviour would not
// apply and a count would stay at 0.
const QString card = QStringLiteral("CardPayment");
const QString repeat = QStringLiteral("RepeatLastMessage");
const QString reprint = QStringLiteral("TicketReprint");
const QString abortType = QStringLiteral("AbortRequest");

// The failure text of a task, or none when it completed.
template <typename Task>
std::optional<QString> failureOf(Task task) {
    try {
        // The task is moved on because the template takes it by value; a caller passes the
        // temporary that a client call returns. waitForTask ends either normally or by throwing
        // the task's failure.
        waitForTask(std::move(task));
    } catch (const std::exception& e) {
        // What derives from std::exception becomes text; anything else thrown leaves this function
        // and ends the test.
        return AppError::textOf(e);
    }
    // No value differs from an empty text: comparing this result with an expected message fails
    // when the task completed, even if that message were empty.
    return std::nullopt;
}

// The basket is reached through GVariables and not through the rig. It matters where the client
// starts a sale by itself after a reprint: a price of 6.25 with quantity 2 gives the total of
// 12.50 that the second card request must carry.
void putInBasket(double price, qint64 quantity) {
    ProductModel product;
    product.id = 7;
    product.displayName = QStringLiteral("Burger");
    product.price = price;
    product.quantity = quantity;
    GVariables::basketProvider().addItemToBasket(product);
}

}  // namespace

// Qt Test runs the private slots as tests and feeds a slot from the slot of the same name ending
// in _data, once per row. A failed check returns from the slot, so the locals are the only
// cleanup: the world is declared before the rig and therefore outlives it.
class CcvSaleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aWholeSaleEndsPaidWithTheCardAnswer() {
        TestWorld world;
        CcvClientRig rig{world};
        // Nothing below makes sense on a rig whose setup failed, so this check comes before any
        // scripting and returns early.
        QVERIFY(rig.ready);
        // Makes the simulator send its device requests before it answers the card payment. There
        // are five of them, which is where the count of device answers further down comes from.
        rig.sim.setDisplaySequenceBeforeCardAnswer(true);
        waitForTask(rig.client->startPayment(12.5));
        QVERIFY(rig.client->lastRequestId());

        // The status numbers recur throughout: 1 while nothing is decided, 2 on the way, 3 for a
        // paid sale with its card answer kept, 4 for one that was declined, cancelled or could not
        // be confirmed. The macro keeps the event loop running until the value fits or its time is
        // up.
        QTRY_COMPARE(rig.status().status, 3);
        QCOMPARE(rig.message(), QStringLiteral("Success"));
        QVERIFY(rig.status().ccvResponse);
        // The amount went in as the number 12.5 and must come back as text with two decimals, both
        // here in the kept answer and in the request the terminal saw.
        QCOMPARE(rig.status().ccvResponse->tender->totalAmount->value.value_or(QString()), QStringLiteral("12.50"));
        QCOMPARE(rig.status().ccvResponse->requestID.value_or(QString()), *rig.client->lastRequestId());
        // The display texts moved the sale through waiting for the card and processing.
        QCOMPARE(rig.statuses, (QList<int>{1, 2, 3}));
        // One answer per device request. The first must carry the id of the card payment with .1
        // appended, which ties the device dialogue to this sale.
        QCOMPARE(rig.sim.deviceAnswers().size(), 5);
        for (const Sim::DeviceAnswer& a : rig.sim.deviceAnswers()) QCOMPARE(a.overallResult, QStringLiteral("Success"));
        QCOMPARE(rig.sim.deviceAnswers().first().requestId, *rig.client->lastRequestId() + QStringLiteral(".1"));

        QCOMPARE(rig.sim.requestIds(card), QStringList{*rig.client->lastRequestId()});
        QCOMPARE(rig.sim.requests().first().amount, QStringLiteral("12.50"));
        // The status can reach 3 before the connection is closed, so the socket is checked only
        // after the rig has settled.
        QTRY_VERIFY(rig.settled());
        QCOMPARE(rig.client->terminalSocket(), nullptr);
        // That something does not happen cannot be waited for, so the loop runs a little longer to
        // give an unwanted repeat the chance to show up before the count of 0 is checked.
        QTest::qWait(50);
        QCOMPARE(rig.sim.requestCount(repeat), 0);
        QCOMPARE(rig.logged(QStringLiteral("CVV Socket Response")), 1);
        QCOMPARE(rig.logged(QStringLiteral("CVV Socket Response Error")), 0);
        QCOMPARE(rig.logged(QStringLiteral("CCV Card Service Response")), 1);
    }

    void aSaleWhoseDeviceRequestsComeInChunksIsPaid() {
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        rig.sim.setDisplaySequenceBeforeCardAnswer(true);
        // Splits the device requests by the sizes 3 and 120, so a read can end in the middle of a
        // message. The kiosk must keep the bytes it has until the rest comes; five answers and no
        // socket error show that it did.
        rig.sim.setDeviceChunks({3, 120});
        waitForTask(rig.client->startPayment(4));
        QTRY_COMPARE(rig.status().status, 3);
        QCOMPARE(rig.sim.deviceAnswers().size(), 5);
        QCOMPARE(GVariables::paymentProvider().inProgressText(), QStringLiteral("In Progress"));
        QCOMPARE(rig.logged(QStringLiteral("CVV Created Socket: Disconnected (Error)")), 0);
    }

    // Each row is a result other than Success in the card answer and the message the customer gets
    // for it. Failure and TimedOut share one text, while a word without an entry of its own, such
    // as Busy, is shown as it came.
    void theCardAnswerDecidesTheOutcome_data() {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("failure") << QStringLiteral("Failure") << QStringLiteral("checkout.timedout");
        QTest::newRow("timed out") << QStringLiteral("TimedOut") << QStringLiteral("checkout.timedout");
        QTest::newRow("device unavailable") << QStringLiteral("DeviceUnavailable") << QStringLiteral("POS device is busy please try again later");
        QTest::newRow("another word") << QStringLiteral("Busy") << QStringLiteral("Busy");
        QTest::newRow("aborted") << QStringLiteral("Aborted") << QStringLiteral("The transaction canceled successfuly");
    }
    void theCardAnswerDecidesTheOutcome() {
        QFETCH(QString, result);
        QFETCH(QString, message);
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        // Set before the start, since the simulator may answer as soon as the request arrives.
        rig.sim.setOverallResult(card, result);
        waitForTask(rig.client->startPayment(7.5));
        QTRY_COMPARE(rig.status().status, 4);
        QCOMPARE(rig.message(), message);
        // A card answer is kept for a paid sale; after a refusal there must be none that a later
        // step could take for a payment.
        QVERIFY(!rig.status().ccvResponse);
        QCOMPARE(rig.sim.requests().first().amount, QStringLiteral("7.50"));
        QTRY_VERIFY(rig.settled());
    }

    // Checks the judgement by itself, without a terminal: the same result word means different
    // things depending on the request type it answers. Failure, for instance, is an error for an
    // abort but decides nothing for a repeat or a reprint.
    void theOutcomeTables_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("result");  // "-" for none
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        using K = CcvCardOutcome::Kind;
        // This text is the judgement's own. A paid sale shows Success as its message, as the
        // whole-sale test expects, so changing one does not change the other.
        QTest::newRow("paid") << card << "Success" << int(K::Success) << "The transaction completed successfuly";
        QTest::newRow("no result") << card << "-" << int(K::Error) << "Error Status";
        // PrintLastTicket outranks the request type: the abort row below expects the same kind and
        // text as this card payment row.
        QTest::newRow("reprint first") << card << "PrintLastTicket" << int(K::PrintLastTicket) << "Print Last Ticket";
        QTest::newRow("cancelled") << abortType << "Success" << int(K::Success) << "The transaction canceled successfuly";
        // For an abort, Failure means there was nothing to cancel, while any other unknown word or
        // a missing result gets the general error text of the next rows.
        QTest::newRow("nothing to cancel") << abortType << "Failure" << int(K::Error) << "No transaction found to cancel.";
        QTest::newRow("cancel failed") << abortType << "Busy" << int(K::Error) << "An error occurred while canceled transaction !";
        QTest::newRow("cancel without result") << abortType << "-" << int(K::Error) << "An error occurred while canceled transaction !";
        QTest::newRow("abort asks for reprint") << abortType << "PrintLastTicket" << int(K::PrintLastTicket) << "Print Last Ticket";
        // Repeats, reprints and status requests give the kind None with an empty text even for a
        // clear result, so their own overall result cannot end a sale.
        QTest::newRow("repeat") << repeat << "Failure" << int(K::None) << "";
        QTest::newRow("reprint") << reprint << "Failure" << int(K::None) << "";
        QTest::newRow("status") << QStringLiteral("GetStatus") << "Success" << int(K::None) << "";
    }
    void theOutcomeTables() {
        QFETCH(QString, type);
        QFETCH(QString, result);
        QFETCH(int, kind);
        QFETCH(QString, text);
        // The dash from the table becomes a missing value here, because a QString column cannot
        // hold one. It must not reach the judgement as text, where it would count as an unknown
        // result word.
        const CcvCardOutcome outcome = CcvCardOutcome::judge(result == QLatin1String("-") ? std::nullopt : std::optional<QString>(result), type);
        QCOMPARE(int(outcome.kind), kind);
        QCOMPARE(outcome.text, text);
    }

    void withoutATerminalAddressTheSaleFailsAtOnce() {
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        // An empty object holds no terminal address. The start must then fail before it draws a
        // request id or opens a connection, and unlike the unreachable terminal in the next test
        // it does set the status to 4.
        CcvClientRig::selectCustomData(Json::object());
        const QString text = QStringLiteral("There is not any device near here or the device is busy");
        QCOMPARE(failureOf(rig.client->startPayment(5)), text);
        QCOMPARE(rig.status().status, 4);
        QCOMPARE(rig.message(), text);
        QVERIFY(rig.sim.requests().isEmpty());
        QVERIFY(!rig.client->lastRequestId());
    }

    // The words closed and number are instructions to the test body and not port values; other
    // non-empty text goes into TerminalPORT as it is. The expected column is a part of the failure
    // text, matched without regard to case.
    void anUnreachableTerminalFailsTheStartAndLeavesThePaymentState_data() {
        QTest::addColumn<QString>("port");    // "" leaves TerminalPORT out
        QTest::addColumn<QString>("expected");
        QTest::newRow("refused") << QStringLiteral("closed") << QStringLiteral("refused");
        // With TerminalPORT left out, the failure text must name port 4100. The row relies on
        // nothing listening on that port of the machine that runs the tests.
        QTest::newRow("default port") << QString() << QStringLiteral("127.0.0.1:4100");
        QTest::newRow("not a number") << QStringLiteral("abc") << QStringLiteral("\"abc\" is not a port number");
        QTest::newRow("a number, not text") << QStringLiteral("number") << QStringLiteral("must be text");
    }
    void anUnreachableTerminalFailsTheStartAndLeavesThePaymentState() {
        QFETCH(QString, port);
        QFETCH(QString, expected);
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        Json data = Json::object();
        data["TerminalIP"] = "127.0.0.1";
        if (port == QLatin1String("closed")) {
            // Listening on port 0 lets the system choose a free port. The server is closed at the
            // end of this block, before the sale starts, so a connection to that port is refused.
            QTcpServer gone;
            QVERIFY(gone.listen(QHostAddress(QHostAddress::LocalHost), 0));
            data["TerminalPORT"] = QString::number(gone.serverPort()).toStdString();
        } else if (port == QLatin1String("number")) {
            // A JSON number and not a string. The value would make a usable port, but the setting
            // is accepted only as text, and the failure must say so.
            data["TerminalPORT"] = 4200;
        } else if (!port.isEmpty()) {
            data["TerminalPORT"] = port.toStdString();
        }
        CcvClientRig::selectCustomData(data);
        const std::optional<QString> failure = failureOf(rig.client->startPayment(5));
        QVERIFY(failure);
        QVERIFY2(failure->contains(expected, Qt::CaseInsensitive), qPrintable(*failure));
        QCOMPARE(rig.logged(QStringLiteral("CVV Check Terminal Error")), 1);
        // The text thrown to the caller and the text in the log must be the same, so that a
        // failure seen at the kiosk can be found again in the log.
        QCOMPARE(rig.log->eventsWithStage(QStringLiteral("CVV Check Terminal Error")).first().error.value_or(QString()), *failure);
        // The caller learns of this failure from the task alone: the status stays at 1 and no
        // change of it is signalled.
        QCOMPARE(rig.status().status, 1);
        QVERIFY(rig.statuses.isEmpty());
    }

    // The port is read from the text with the blanks left aside. The sale can only reach status 3
    // if the number inside led to the simulator.
    void aTerminalPortGivenAsTextIsUsed() {
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        // The simulator's port, written with blanks around it as staff may type it.
        CcvClientRig::selectTerminal(QStringLiteral("127.0.0.1"), QStringLiteral(" %1 ").arg(rig.sim.port()));
        waitForTask(rig.client->startPayment(3));
        QTRY_COMPARE(rig.status().status, 3);
    }

    void theCustomerCancelsARunningSale() {
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        // Before a first sale there is no request id to cancel, so the call fails and the terminal
        // must not receive an abort.
        QCOMPARE(failureOf(rig.client->cancelPayment()), QStringLiteral("Unkown Payment Id"));
        QVERIFY(rig.sim.requests().isEmpty());

        // A silent terminal takes the card payment and holds it without an answer, which keeps the
        // sale open for the cancellation.
        rig.sim.setBehaviour(card, Behaviour::Silent);
        waitForTask(rig.client->startPayment(9.99));
        // Waits until the terminal really has the card payment. Without this the abort could
        // arrive first and would test another situation.
        QTRY_COMPARE(rig.sim.heldRequests(card), 1);
        waitForTask(rig.client->cancelPayment());
        QTRY_COMPARE(rig.sim.requestCount(abortType), 1);
        // The abort carries the id of the card payment it is meant to end, not one of its own.
        QCOMPARE(rig.sim.requestIds(abortType), QStringList{*rig.client->lastRequestId()});
        QTRY_COMPARE(rig.status().status, 4);
        QCOMPARE(rig.message(), QStringLiteral("The transaction canceled successfuly"));
        // The terminal then ends the card payment itself.
        QVERIFY(rig.sim.answerHeld(card, QStringLiteral("Aborted")));
        // By now both the abort and the card payment have been answered, and the stage stands in
        // the log twice. The second ending must leave the message of the first in place.
        QTRY_COMPARE(rig.logged(QStringLiteral("CVV AbortRequest Success")), 2);
        QCOMPARE(rig.message(), QStringLiteral("The transaction canceled successfuly"));
        QTRY_VERIFY(rig.settled());
    }

    // The abort travels on a connection of its own beside the one of the sale. Both requests are
    // held here, so the test can end them one at a time and see that closing one leaves the other
    // alone.
    void theEndOfTheSaleConnectionLeavesTheAbortConnectionOpen() {
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        rig.sim.setBehaviour(card, Behaviour::Silent);
        rig.sim.setBehaviour(abortType, Behaviour::Silent);
        waitForTask(rig.client->startPayment(2));
        QTRY_COMPARE(rig.sim.heldRequests(card), 1);
        waitForTask(rig.client->cancelPayment());
        QTRY_COMPARE(rig.sim.heldRequests(abortType), 1);
        QCOMPARE(rig.client->openRequestConnections(), 2);

        QVERIFY(rig.sim.answerHeld(card, QStringLiteral("Aborted")));
        // The count falls from 2 to 1 and the abort is still held at the terminal, so it was the
        // connection of the sale that closed.
        QTRY_COMPARE(rig.client->openRequestConnections(), 1);
        QCOMPARE(rig.sim.heldRequests(abortType), 1);
        // The abort's own answer is still read, but the sale has its outcome already.
        QVERIFY(rig.sim.answerHeld(abortType, QStringLiteral("Failure")));
        // The abort's Failure would normally give a message of its own. Arriving after the sale is
        // decided, it is logged as late and the cancelled text stays.
        QTRY_COMPARE(rig.logged(QStringLiteral("CCV Late Outcome")), 1);
        QCOMPARE(rig.message(), QStringLiteral("The transaction canceled successfuly"));
        QTRY_VERIFY(rig.settled());
    }

    // The customer cancels just as the terminal charges the card: the abort finds nothing to
    // cancel, which says nothing while the card payment is out; its answer decides.
    void anAbortRefusedWhileTheCardPaymentIsOutLeavesTheSaleToItsAnswer() {
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        rig.sim.setBehaviour(card, Behaviour::Silent);
        rig.sim.setOverallResult(abortType, QStringLiteral("Failure"));
        waitForTask(rig.client->startPayment(8));
        QTRY_COMPARE(rig.sim.heldRequests(card), 1);
        waitForTask(rig.client->cancelPayment());
        // The logged error marks the moment the refused abort has been read. Checking the status
        // earlier would prove nothing, as it is 1 before the answer arrives too.
        QTRY_COMPARE(rig.logged(QStringLiteral("CVV Socket Response Error")), 1);
        QCOMPARE(rig.status().status, 1);
        // The client must still be following the sale, or the Success that the terminal gives next
        // would have nothing to decide.
        QVERIFY(rig.client->followingSale());
        QVERIFY(rig.sim.answerHeld(card, QStringLiteral("Success")));
        QTRY_COMPARE(rig.status().status, 3);
        QVERIFY(rig.status().ccvResponse);
        QTRY_VERIFY(rig.settled());
    }

    void anAnswerSplitIntoChunksIsJoined() {
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        // Splits the answer on the sale's own connection by the sizes 2 and 100. A reader that
        // parsed each piece as it came would log a listener error, so the count of 0 below matters
        // as much as the paid status.
        rig.sim.setAnswerChunks({2, 100});
        waitForTask(rig.client->startPayment(12));
        QTRY_COMPARE(rig.status().status, 3);
        QCOMPARE(rig.status().ccvResponse->tender->totalAmount->value.value_or(QString()), QStringLiteral("12.00"));
        QCOMPARE(rig.logged(QStringLiteral("CCV Data Listener Error")), 0);
    }

    // An answer that cannot be read is no outcome: the card may have been charged, so the
    // terminal is asked to repeat it, and the repeat decides.
    void anUnreadableAnswerIsAskedForAgain() {
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        rig.sim.setBehaviour(card, Behaviour::BadBody);
        // Sets the result that the repeat reports for the original card payment. It is Failure so
        // that the final status can be traced to the repeat and not to the damaged answer.
        rig.sim.setOriginalResult(QStringLiteral("Failure"));
        waitForTask(rig.client->startPayment(12));
        QTRY_COMPARE(rig.logged(QStringLiteral("CCV Data Listener Error")), 1);
        QTRY_COMPARE(rig.sim.requestCount(repeat), 1);
        // The repeat asks by the id of the card payment, and exactly one is sent.
        QCOMPARE(rig.sim.requestIds(repeat), QStringList{*rig.client->lastRequestId()});
        QTRY_COMPARE(rig.status().status, 4);
        QCOMPARE(rig.message(), QStringLiteral("checkout.timedout"));
        QTRY_VERIFY(rig.settled());
    }

    // The terminal's answer "Success" for request 482, written with the OPI namespace under a
    // prefix, or in another namespace, or with its Tender in none (a reader that follows the
    // standard finds no amount), or with a byte its declared encoding does not define (the
    // standard's reader refuses it). Only the readable OPI one decides the sale; the others
    // cannot be read as a card answer, so the outcome is asked for as for a lost answer.
    void aCardAnswerIsReadByItsNamespace_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("ran");  // what the terminal really did
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("repeats");
        QTest::addColumn<QString>("why");  // what the log of the unreadable answer names
        QTest::newRow("unprefixed") << QStringLiteral("card-payment-success") << QStringLiteral("Success") << 3 << 0 << QString();
        QTest::newRow("prefixed") << QStringLiteral("card-payment-success-prefixed") << QStringLiteral("Success") << 3 << 0 << QString();
        QTest::newRow("a second prefix below the default")
            << QStringLiteral("card-payment-success-second-prefix") << QStringLiteral("Success") << 3 << 0 << QString();
        // In the rows that cannot be read, the payload says Success while the terminal's own
        // record says Failure. Ending with status 4 after one repeat thus proves that the claimed
        // Success was not believed and the repeat was.
        QTest::newRow("another namespace") << QStringLiteral("card-payment-success-foreign-namespace") << QStringLiteral("Failure") << 4 << 1
                                           << QStringLiteral("urn:example:other-point-of-sale");
        QTest::newRow("its tender in no namespace") << QStringLiteral("card-payment-success-tender-in-no-namespace") << QStringLiteral("Failure") << 4
                                                    << 1 << QStringLiteral("the element Tender is in no namespace");
        QTest::newRow("a byte its encoding does not define")
            << QStringLiteral("card-payment-success-iso-8859-7-undefined-byte") << QStringLiteral("Failure") << 4 << 1
            << QStringLiteral("not valid ISO-8859-7: its byte 0xAE");
    }
    void aCardAnswerIsReadByItsNamespace() {
        QFETCH(QString, answer);
        QFETCH(QString, ran);
        QFETCH(int, status);
        QFETCH(int, repeats);
        QFETCH(QString, why);
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        // A fixed clock makes the request id predictable: 1709647629123482 gives 482, its last
        // three digits, which is the id the stored answers carry. With another id they would count
        // as answers to a foreign request.
        rig.client->setDocuments(CcvDocuments(CcvClock([] { return qint64(1709647629123482); })));
        rig.sim.setOverallResult(card, ran);
        // Replaces only what is sent as the answer to the card payment. The result set one line
        // earlier remains the one that a later repeat reports.
        rig.sim.setRawAnswerPayload(card, ccvFixture(answer + QStringLiteral(".xml")));
        waitForTask(rig.client->startPayment(24.95));
        QCOMPARE(*rig.client->lastRequestId(), QStringLiteral("482"));
        QTRY_COMPARE(rig.status().status, status);
        QVERIFY(!rig.status().outcomeUnknown);
        QTRY_VERIFY(rig.settled());
        QCOMPARE(rig.sim.requestCount(repeat), repeats);
        if (status == 3) {
            // The answer whole, as its unprefixed twin reads.
            const Json twin = JsonRead::parse(ccvFixture(QStringLiteral("card-payment-success.json")));
            QCOMPARE(JsonRead::dump(rig.status().ccvResponse->toJson()), JsonRead::dump(twin["CardServiceResponse"]));
            QCOMPARE(rig.logged(QStringLiteral("CCV Data Listener Error")), 0);
        } else {
            QCOMPARE(rig.message(), QStringLiteral("checkout.timedout"));
            const auto unreadable = rig.log->eventsWithStage(QStringLiteral("CCV Data Listener Error"));
            QCOMPARE(unreadable.size(), 1);
            // The logged error must name the actual cause, such as the foreign namespace or the
            // byte at fault; a general parse error would not be enough.
            QVERIFY2(unreadable.first().error->contains(why), qPrintable(*unreadable.first().error));
        }
    }

    // An answer that reads as XML but holds no card answer cannot end the sale either.
    void anAnswerThatIsNoCardAnswerIsAskedForAgain() {
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        rig.sim.setOriginalResult(QStringLiteral("Failure"));
        rig.sim.setOverallResult(card, QStringLiteral("Failure"));
        // The attributes claim a paid card payment, but the root element is ServiceResponse and
        // not CardServiceResponse. The client must go by the element, ask for a repeat and end
        // with the Failure it reports.
        rig.sim.setRawAnswer(card, QStringLiteral("<ServiceResponse xmlns=\"%1\" RequestType=\"CardPayment\" OverallResult=\"Success\"/>").arg(Sim::ns));
        waitForTask(rig.client->startPayment(12));
        QTRY_COMPARE(rig.status().status, 4);
        QCOMPARE(rig.message(), QStringLiteral("checkout.timedout"));
        QCOMPARE(rig.sim.requestCount(repeat), 1);
        const auto unreadable = rig.log->eventsWithStage(QStringLiteral("CCV Data Listener Error"));
        QCOMPARE(unreadable.size(), 1);
        QCOMPARE(unreadable.first().error, QStringLiteral("The answer holds no card service response"));
        QTRY_VERIFY(rig.settled());
    }

    // The terminal ran the card payment but its answer never arrived (the connection ended
    // first, or failed): the repeat's original header is read like the card answer itself.
    void aSaleWhoseAnswerIsLostEndsWithTheRepeatedOutcome_data() {
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("connectionError");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");  // empty: not confirmed
        QTest::newRow("charged, connection ended") << "Success" << false << 3 << "Success";
        QTest::newRow("charged, connection failed") << "Success" << true << 3 << "Success";
        QTest::newRow("declined") << "Failure" << false << 4 << "checkout.timedout";
        QTest::newRow("aborted on the terminal") << "Aborted" << false << 4 << "The transaction canceled successfuly";
        // A terminal that stays busy is asked again within the bound, then not confirmed.
        QTest::newRow("terminal busy throughout") << "DeviceUnavailable" << false << 4 << "";
    }
    void aSaleWhoseAnswerIsLostEndsWithTheRepeatedOutcome() {
        QFETCH(QString, result);
        QFETCH(bool, connectionError);
        QFETCH(int, status);
        QFETCH(QString, message);
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        // Three queries instead of the client's own number keep the busy row short. The bound is
        // set before the start because the queries begin as soon as the answer is lost.
        rig.client->outcomeQueries = 3;
        // A query's answer is overdue only when the test says so: a busy machine cannot let a
        // query's time run out before the terminal has read it.
        rig.client->outcomeQueryInterval = std::chrono::milliseconds(TestWait::boundMs);
        rig.sim.setOverallResult(card, result);
        if (connectionError) {
            rig.sim.setBehaviour(card, Behaviour::Silent);
            waitForTask(rig.client->startPayment(12));
            // The request must be at the terminal before it can be run there, and the client's
            // socket must still be open for the error below to belong to this sale.
            QTRY_COMPARE(rig.sim.heldRequests(card), 1);
            // The terminal runs the card payment, then the network fails before its answer.
            QVERIFY(rig.sim.runHeld(card, result));
            // The error is handed to the client's handler together with its current socket, so the
            // test does not depend on how the system reports a broken network.
            rig.client->onRequestError(rig.client->terminalSocket(), QStringLiteral("Network dropped"));
        } else {
            // Here the simulator ends the connection itself without the answer. This counts as a
            // plain end of the connection, which is why the stage for missing data is logged once
            // in these rows and not at all after an error.
            rig.sim.setBehaviour(card, Behaviour::AnswerLost);
            waitForTask(rig.client->startPayment(12));
        }
        if (message.isEmpty()) {
            // Each busy answer read, the query's time runs out.
            for (int asked = 1; asked <= rig.client->outcomeQueries; ++asked) {
                QTRY_COMPARE(rig.sim.requestCount(repeat), asked);
                QTRY_VERIFY(rig.settled());
                rig.client->onOutcomeQueryTimeout();
            }
        }
        QTRY_COMPARE(rig.status().status, status);
        // An outcome that could not be confirmed shares status 4 with a declined sale. This flag
        // tells them apart, and it matters because the card may have been charged.
        QCOMPARE(rig.status().outcomeUnknown, message.isEmpty());
        if (message.isEmpty())
            QCOMPARE(rig.sim.requestCount(repeat), rig.client->outcomeQueries);
        else
            QCOMPARE(rig.message(), message);
        // Reading with value(0) gives an empty string when there was no repeat, so the comparison
        // fails cleanly instead of reading past the end of the list.
        QCOMPARE(rig.sim.requestIds(repeat).value(0), *rig.client->lastRequestId());
        if (status == 3) {
            // Paid with the card data the repeat carries, as the ticket needs it.
            QVERIFY(rig.status().ccvResponse);
            QCOMPARE(rig.status().ccvResponse->tender->totalAmount->value.value_or(QString()), QStringLiteral("12.00"));
        }
        QCOMPARE(rig.log->eventsWithStage(QStringLiteral("CVV Recovery Started")).first().description, *rig.client->lastRequestId());
        QCOMPARE(rig.logged(QStringLiteral("CVV Socket Can not Retrive Data")), connectionError ? 0 : 1);
        QVERIFY(!rig.client->followingSale());
        QTRY_VERIFY(rig.settled());
    }

    // An answer that names another request, or another workstation, on the sale's connection
    // decides nothing: the sale's outcome is asked for as when its answer is lost, and a charge
    // the foreign answer reports is put on record.
    void anAnswerForAnotherRequestDecidesNothing_data() {
        QTest::addColumn<QString>("attributes");  // of the answer's root
        QTest::addColumn<QString>("ran");          // the sale's own result at the terminal
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("chargeStage");  // empty: none
        const QString paid = QStringLiteral("RequestType=\"CardPayment\" OverallResult=\"Success\"");
        QTest::newRow("another request, paid") << QStringLiteral("WorkstationID=\"VelmoPOS\" RequestID=\"999\" ") + paid
                                               << "Failure" << 4 << "CCV Unknown Charge";
        // The request id is right for this sale, but the workstation is not. Both have to match
        // before an answer may decide the sale.
        QTest::newRow("another workstation") << QStringLiteral("WorkstationID=\"OtherPOS\" RequestID=\"420\" ") + paid
                                             << "Failure" << 4 << "CCV Unknown Charge";
        // A foreign answer without a charge leaves no charge record. The sale still ends paid,
        // because the terminal's own result for it is Success.
        QTest::newRow("no request id, declined") << QStringLiteral("WorkstationID=\"VelmoPOS\" RequestType=\"CardPayment\" OverallResult=\"Failure\"")
                                                 << "Success" << 3 << "";
        QTest::newRow("another request, declined") << QStringLiteral("WorkstationID=\"VelmoPOS\" RequestID=\"421\" RequestType=\"CardPayment\" OverallResult=\"Failure\"")
                                                   << "Success" << 3 << "";
        // Request 419 is an earlier sale that this kiosk saw declined. A charge reported for it is
        // therefore logged under a different stage than one for an id the kiosk does not know.
        QTest::newRow("a sale of this kiosk, paid again") << QStringLiteral("WorkstationID=\"VelmoPOS\" RequestID=\"419\" ") + paid
                                                          << "Success" << 3 << "CCV Charge Without Ticket";
    }
    void anAnswerForAnotherRequestDecidesNothing() {
        QFETCH(QString, attributes);
        QFETCH(QString, ran);
        QFETCH(int, status);
        QFETCH(QString, chargeStage);
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        // The terminal answers the query: its bound only ends a hang.
        rig.client->outcomeQueryInterval = std::chrono::milliseconds(TestWait::boundMs);
        qint64 micros = 1709647629123419;
        // The clock reads the variable by reference, so changing it later sets the id of the next
        // sale: ending in 419 for the earlier one and in 420 for the one under test.
        rig.client->setDocuments(CcvDocuments(CcvClock([&micros] { return micros; })));
        if (chargeStage == QLatin1String("CCV Charge Without Ticket")) {
            // An earlier sale of this kiosk, 419, declined.
            rig.sim.setOverallResult(card, QStringLiteral("Failure"));
            waitForTask(rig.client->startPayment(4));
            QTRY_COMPARE(rig.status().status, 4);
            rig.sim.setOverallResult(card, ran);
        }
        micros = 1709647629123420;
        rig.sim.setOverallResult(card, ran);
        // The answer is complete and readable, amount included. The identifying attributes are
        // what differs, so they alone must keep it from deciding the sale.
        rig.sim.setRawAnswer(card, QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CardServiceResponse %1 xmlns=\"%2\">"
                                                  "<Tender><TotalAmount Currency=\"EUR\">12.00</TotalAmount></Tender></CardServiceResponse>")
                                       .arg(attributes, Sim::ns));
        GVariables::paymentProvider().restoreTransactionStatus();
        waitForTask(rig.client->startPayment(12));
        QCOMPARE(*rig.client->lastRequestId(), QStringLiteral("420"));
        QTRY_COMPARE(rig.status().status, status);
        QVERIFY(!rig.status().outcomeUnknown);
        QCOMPARE(rig.logged(QStringLiteral("CCV Foreign Answer")), 1);
        QCOMPARE(rig.sim.requestIds(repeat).value(0), QStringLiteral("420"));
        // The paid status came from the repeat, and there the original header names the card
        // payment. It must be 420 and not the id of the foreign answer.
        if (status == 3) QCOMPARE(rig.status().ccvResponse->originalHeader->requestID.value_or(QString()), QStringLiteral("420"));
        // The two stages exclude each other: a reported charge is recorded under one of them
        // exactly once, and the sum also catches a record under the wrong stage.
        const int charges = rig.logged(QStringLiteral("CCV Unknown Charge")) + rig.logged(QStringLiteral("CCV Charge Without Ticket"));
        QCOMPARE(charges, chargeStage.isEmpty() ? 0 : 1);
        if (!chargeStage.isEmpty()) QVERIFY(rig.log->eventsWithStage(chargeStage).first().charge);
        QTRY_VERIFY(rig.settled());
    }

    // A terminal that keeps ending its connections without an answer is asked a bounded number
    // of times; then the sale ends as not confirmed, since the card may have been charged.
    void aTerminalThatNeverAnswersEndsTheSaleAsNotConfirmed() {
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        rig.client->outcomeQueries = 3;
        // Each query's answer is overdue when the test says so, once the terminal has ended the
        // query before it: a busy machine cannot let a query's time run out before its drop.
        rig.client->outcomeQueryInterval = std::chrono::milliseconds(TestWait::boundMs);
        rig.sim.setBehaviour(card, Behaviour::Drop);
        rig.sim.setBehaviour(repeat, Behaviour::Drop);
        waitForTask(rig.client->startPayment(12));
        // Each round waits for its query to be counted and its connection to be gone, then
        // declares the answer overdue. Rounds one and two lead to another query; round three finds
        // the bound of 3 used up.
        for (int asked = 1; asked <= 3; ++asked) {
            QTRY_COMPARE(rig.sim.requestCount(repeat), asked);
            QTRY_VERIFY(rig.settled());
            rig.client->onOutcomeQueryTimeout();
        }
        QTRY_COMPARE(rig.status().status, 4);
        QVERIFY(rig.status().outcomeUnknown);
        QCOMPARE(rig.sim.requestCount(repeat), 3);
        QCOMPARE(rig.logged(QStringLiteral("CVV Recovery Stopped")), 1);
        QTRY_VERIFY(rig.settled());
        // Leaves time for a fourth query, which would show that reaching the bound did not stop
        // the asking.
        QTest::qWait(100);
        QCOMPARE(rig.sim.requestCount(repeat), 3);
    }

    // Outside a sale the repeats of a terminal that stays busy are bounded too.
    void aBusyTerminalIsAskedAgainTenTimesInARow() {
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        // The repeat itself is answered, but the result it reports for the original payment says
        // busy, and that is what makes the client ask again.
        rig.sim.setOriginalResult(QStringLiteral("DeviceUnavailable"));
        waitForTask(rig.client->printLastTicket());
        // The last-ticket repeat, then ten more while the terminal reports itself busy.
        QTRY_COMPARE(rig.sim.requestCount(repeat), 11);
        QTRY_VERIFY(rig.settled());
        QTest::qWait(50);
        QCOMPARE(rig.sim.requestCount(repeat), 11);
        // The counter is back at 0 once the client gives up, so a later series of repeats starts
        // with its full ten.
        QCOMPARE(rig.client->recoveryCount(), 0);
        QVERIFY(!rig.client->unknownTransaction());
        // With no sale running, giving up must not mark a payment as failed.
        QCOMPARE(rig.status().status, 1);
    }

    // A card payment left without its answer past the sale's bound is asked for.
    void aSilentTerminalIsAskedForTheOutcomeAfterTheBound() {
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        rig.sim.setBehaviour(card, Behaviour::Silent);
        rig.sim.setOriginalResult(QStringLiteral("TimedOut"));
        waitForTask(rig.client->startPayment(12));
        QTRY_COMPARE(rig.sim.heldRequests(card), 1);
        // Silence alone does not lead to a repeat; the bound has to pass first. The next call
        // stands for its end, so the test need not wait for it.
        QCOMPARE(rig.sim.requestCount(repeat), 0);
        rig.client->onSaleTimeout();
        QTRY_COMPARE(rig.status().status, 4);
        QCOMPARE(rig.message(), QStringLiteral("checkout.timedout"));
        QCOMPARE(rig.sim.requestIds(repeat), QStringList{*rig.client->lastRequestId()});
        QCOMPARE(rig.logged(QStringLiteral("CVV Sale Answer Overdue")), 1);
    }

    void aTerminalSilentAfterADeviceRequestIsAskedToRepeat() {
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        rig.sim.setDisplaySequenceBeforeCardAnswer(true);
        rig.sim.setBehaviour(card, Behaviour::Silent);
        waitForTask(rig.client->startPayment(12));
        QTRY_COMPARE(rig.sim.heldRequests(card), 1);
        QCOMPARE(rig.sim.deviceAnswers().size(), 5);
        // After the last device request the channel waits for the terminal with a timer of 50000
        // ms. The test checks that it runs, then calls its handler instead of waiting 50 seconds.
        QVERIFY(rig.client->deviceChannel().deviceTimerActive());
        // Both sides are cast to qint64 because QCOMPARE needs matching types and the count type
        // of a duration depends on the platform.
        QCOMPARE(qint64(rig.client->deviceChannel().deviceTimeout().count()), qint64(50000));
        rig.client->deviceChannel().onDeviceTimeout();
        QTRY_COMPARE(rig.sim.requestCount(repeat), 1);
        // The last device request was <id>.5: the repeat names the card payment.
        QCOMPARE(rig.sim.requestIds(repeat), QStringList{*rig.client->lastRequestId()});
    }

    // Outside a sale a failed connection is reported as before; a failed repeat is asked again.
    void aFailureOnARepeatConnectionOutsideASaleIsReported() {
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        rig.sim.setBehaviour(repeat, Behaviour::Silent);
        waitForTask(rig.client->printLastTicket());
        QTRY_COMPARE(rig.sim.heldRequests(repeat), 1);
        QVERIFY(rig.client->terminalSocket());
        rig.client->onRequestError(rig.client->terminalSocket(), QStringLiteral("Network dropped"));
        // The handler works at once, so status, message and closed socket are checked without
        // waiting. During a sale the same error would start the search for the outcome instead of
        // setting status 4.
        QCOMPARE(rig.status().status, 4);
        QCOMPARE(rig.message(), QStringLiteral("Network dropped"));
        QCOMPARE(rig.logged(QStringLiteral("CVV Socket Connect Error")), 1);
        QCOMPARE(rig.client->terminalSocket(), nullptr);
        // One further repeat follows the failed one. The terminal holds it without an answer, so
        // after the short pause the count must still be 2.
        QTRY_COMPARE(rig.sim.requestCount(repeat), 2);
        QTest::qWait(30);
        QCOMPARE(rig.sim.requestCount(repeat), 2);
    }

    // A failing abort connection says nothing about the card payment, which goes on.
    void aFailedAbortConnectionLeavesTheSaleRunning() {
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        rig.sim.setBehaviour(card, Behaviour::Silent);
        rig.sim.setBehaviour(abortType, Behaviour::Silent);
        waitForTask(rig.client->startPayment(5));
        QTRY_COMPARE(rig.sim.heldRequests(card), 1);
        waitForTask(rig.client->cancelPayment());
        QTRY_COMPARE(rig.sim.heldRequests(abortType), 1);
        // After cancelPayment the current socket is the one of the abort. Its error must not reach
        // the sale, which still has its own open connection and its card payment held at the
        // terminal.
        rig.client->onRequestError(rig.client->terminalSocket(), QStringLiteral("Network dropped"));
        QCOMPARE(rig.status().status, 1);
        QVERIFY(rig.client->followingSale());
        QVERIFY(rig.sim.answerHeld(card, QStringLiteral("Success")));
        QTRY_COMPARE(rig.status().status, 3);
    }

    void aTerminalAskingForItsLastTicketFirstGetsItAndANewSale() {
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        putInBasket(6.25, 2);
        // Long enough for the last-ticket exchange to end before the new sale starts.
        rig.client->reprintWait = std::chrono::milliseconds(300);
        rig.sim.setLastTransactionId(QStringLiteral("555"));
        // The queue holds a single result, so it applies to the first card payment. The second
        // gets the simulator's usual answer and is paid.
        rig.sim.queueOverallResults(card, {QStringLiteral("PrintLastTicket")});
        waitForTask(rig.client->startPayment(GVariables::basketProvider().getTotalPrice()));

        QTRY_COMPARE(rig.sim.requestCount(card), 2);
        QTRY_COMPARE(rig.status().status, 3);
        // The second sale was started by the client and not by the test; its amount of 12.50 is
        // the basket total of two times 6.25.
        QCOMPARE(rig.sim.requests().last().amount, QStringLiteral("12.50"));
        QVERIFY(rig.client->unknownTransaction());
        QCOMPARE(rig.client->unknownTransaction()->requestID.value_or(QString()), QStringLiteral("555"));
        // The list is sorted before it is compared, because the order in which the two repeats
        // reach the terminal is not what is tested.
        QStringList repeats = rig.sim.requestIds(repeat);
        repeats.sort();
        QCOMPARE(repeats, (QStringList{QStringLiteral("325"), QStringLiteral("555")}));
        // The ticket of 555 is reprinted for the last-ticket request and for every repeat
        // answer that names it.
        QTRY_COMPARE(rig.sim.requestCount(reprint), 3);
        for (const QString& id : rig.sim.requestIds(reprint)) QCOMPARE(id, QStringLiteral("555"));
        QTRY_COMPARE(rig.logged(QStringLiteral("Print Last Ticket")), 1);
        // Under the loading dialog, closed again before the new sale.
        QCOMPARE(rig.opened, QStringList{QStringLiteral("FullScreenLoadingDialog.qml")});
        QCOMPARE(CcvClientRig::stack(), QStringList{});
        QTRY_VERIFY(rig.settled());
    }

    // Without the device channel the terminal could not finish a sale: nothing is sent, and
    // the start fails with a text that says why, the sale shown as failed.
    void withoutTheDeviceChannelNothingIsSent() {
        TestWorld world;
        // The second argument leaves the rig without its usual setup, so the test makes the
        // simulator listen and selects the terminal itself. That leaves room to spoil the device
        // port first.
        CcvClientRig rig{world, false};
        QVERIFY(rig.sim.listen());
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress(QHostAddress::LocalHost), 0));
        // The port is held by another server for the whole test, so the device channel cannot
        // listen on it. The failure text has to contain this number, which tells staff which port
        // is in use.
        rig.client->deviceChannel().setPort(taken.serverPort());
        CcvClientRig::selectTerminal(QStringLiteral("127.0.0.1"), QString::number(rig.sim.port()));
        const std::optional<QString> failure = failureOf(rig.client->startPayment(12));
        QVERIFY(failure);
        QVERIFY2(failure->contains(QString::number(taken.serverPort())), qPrintable(*failure));
        QCOMPARE(rig.status().status, 4);
        QCOMPARE(rig.message(), *failure);
        QCOMPARE(rig.logged(QStringLiteral("CCV Socket Create")), 1);
        QTest::qWait(50);
        QVERIFY(rig.sim.requests().isEmpty());
    }

    // The new sale after a reprint cannot start (the terminal went away meanwhile): the open
    // progress dialog learns it, nothing was charged.
    void aSaleAfterAReprintThatCannotStartEndsAsFailed() {
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        putInBasket(3, 1);
        // This wait is the window in which the test swaps the terminal's address. It has to last
        // until both repeats are seen and the new selection is made, or the second sale would
        // still reach the simulator.
        rig.client->reprintWait = std::chrono::milliseconds(200);
        rig.sim.queueOverallResults(card, {QStringLiteral("PrintLastTicket")});
        waitForTask(rig.client->startPayment(3));
        QTRY_COMPARE(rig.sim.requestCount(repeat), 2);
        QTcpServer gone;
        // Takes a free port and gives it up again, so the new sale meets a port where nothing
        // listens and its start is refused.
        QVERIFY(gone.listen(QHostAddress(QHostAddress::LocalHost), 0));
        CcvClientRig::selectTerminal(QStringLiteral("127.0.0.1"), QString::number(gone.serverPort()));
        gone.close();
        QTRY_COMPARE(rig.status().status, 4);
        // The one card payment received is the first, which ended in the reprint request. The
        // second got no further than the connection, so there is no outcome to ask for.
        QCOMPARE(rig.sim.requestCount(card), 1);
        QCOMPARE(rig.logged(QStringLiteral("CVV Sale After Reprint Error")), 1);
    }

    void theDevicePortTakesRequestsOnlyFromTheSelectedTerminal() {
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        const quint16 port = rig.client->deviceChannel().serverPort();
        const QByteArray display = Sim::frame(Sim::deviceRequest(QStringLiteral("9.1"), {QStringLiteral("CashierDisplay"), {QStringLiteral("UW KAART AUB")}}));
        // Connects from a second loopback address that is not the one of the selected terminal.
        // The kiosk must close the connection without an answer and without logging received data.
        QVERIFY(rig.sim.connectToKiosk(port, QHostAddress(QStringLiteral("127.0.0.2"))));
        rig.sim.sendDeviceBytes(display);
        QVERIFY(rig.sim.waitForDeviceDisconnect());
        QVERIFY(rig.sim.deviceAnswers().isEmpty());
        QCOMPARE(rig.logged(QStringLiteral("CCV Created Socket: Received Data")), 0);

        // The same bytes from the terminal's own address are answered. This shows that the first
        // attempt failed because of its sender and not because of its content.
        QVERIFY(rig.sim.connectToKiosk(port));
        rig.sim.sendDeviceBytes(display);
        QVERIFY(rig.sim.waitForDeviceAnswers(1));
        QCOMPARE(rig.sim.deviceAnswers().first().requestId, QStringLiteral("9.1"));
    }

    void theRegistryHoldsTheClient() {
        TestWorld world;
        // The registry hands out the service as a reference, and casting its address gives null
        // when it is of another class. The world is built first so that the registry is set up
        // when it is asked.
        QVERIFY(dynamic_cast<CcvTerminalClient*>(&GVariables::ccvPaymentService()));
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp file is
// not visible to a separately compiled moc file; without it the meta-object code would be missing
// at link time.
KIOSK_TEST(CcvSaleTest)
#include "tst_ccv_sale.moc"
