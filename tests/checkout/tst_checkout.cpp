#include "CheckoutWorld.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"

namespace {

using Behaviour = CcvTerminalSimulator::Behaviour;
using Reaction = TimGatewayDouble::Reaction;
using Route = DojoTerminalServiceDouble::Route;
using DojoFault = DojoTerminalServiceDouble::Fault;

enum class Kind { Ccv, Dojo, Ingenico, Worldline };
enum class Fault {
    Declined,
    CancelledBeforePayment,
    ChargedThenDropped,
    ChargedThenLateFailure,
    CancelRacingSuccess,
    PeerSilent,
    PeerGone,
    CloseRefused,
};
// How one basket send ends: exactly one of these.
enum class Outcome {
    ClosedTicket,      // the order is in the point of sale, the basket emptied, the order-done dialog shown
    PaidOrderNotSent,  // the whole order logged, one error receipt, the customer told
    NotCharged,        // no ticket, nothing logged as lost, the customer back on the basket
};

const QString card = QStringLiteral("CardPayment");
const QString abortType = QStringLiteral("AbortRequest");
const QString repeat = QStringLiteral("RepeatLastMessage");

}  // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Outcome)

// The payment road end to end: for every terminal kind, each fault a sale can meet, and the
// single way the send must end, with the progress dialog gone.
class CheckoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        ApplicationProvider::instance().registerAll();
        KioskScreens::registerTypes(&m_root);
    }

    void everyFaultEndsInOneOutcome_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<Outcome>("outcome");
        const struct {
            Fault fault;
            const char* name;
        } faults[] = {{Fault::Declined, "declined"},
                      {Fault::CancelledBeforePayment, "cancelled before payment"},
                      {Fault::ChargedThenDropped, "charged, then the connection dropped"},
                      {Fault::ChargedThenLateFailure, "charged, then a late failure"},
                      {Fault::CancelRacingSuccess, "cancel racing the success"},
                      {Fault::PeerSilent, "terminal silent"},
                      {Fault::PeerGone, "terminal gone"},
                      {Fault::CloseRefused, "point of sale refuses the close"}};
        const struct {
            Kind kind;
            const char* name;
        } kinds[] = {{Kind::Ccv, "ccv"}, {Kind::Dojo, "dojo"}, {Kind::Ingenico, "ingenico"}, {Kind::Worldline, "worldline"}};
        for (const auto& k : kinds) {
            for (const auto& f : faults) {
                QTest::addRow("%s: %s", k.name, f.name) << k.kind << f.fault << expected(k.kind, f.fault);
            }
        }
    }
    void everyFaultEndsInOneOutcome() {
        QFETCH(Kind, kind);
        QFETCH(Fault, fault);
        QFETCH(Outcome, outcome);
        CheckoutWorld w;
        QVERIFY(w.window);
        arrange(w, kind, fault);

        w.pay();
        act(w, kind, fault);
        QTRY_VERIFY_WITH_TIMEOUT(w.sendDone, 15000);
        // The error dialog is the last thing the send may leave open: it stays for a person.
        const std::optional<QString> told = CheckoutWorld::errorDialogText();
        if (told) CheckoutWorld::closeErrorDialog();

        const QStringList stack = CheckoutWorld::stack();
        QVERIFY2(!stack.contains(QStringLiteral("PaymentProgressDialog.qml")), qPrintable(stack.join(QLatin1Char(','))));
        QCOMPARE(stack, (QStringList{QStringLiteral("SplashScreen.qml"), QStringLiteral("BasketSheetStandIn.qml")}));
        if (!(kind == Kind::Ccv && fault == Fault::PeerGone)) QVERIFY(w.opened.contains(QStringLiteral("PaymentProgressDialog.qml")));

        const QList<LogModel> lost = w.log->eventsWithStage(QStringLiteral("Paid Order Not Sent"));
        const int closes = int(w.documentsWith(QStringLiteral("closeTerminalTicket")).size());
        switch (outcome) {
        case Outcome::ClosedTicket:
            QVERIFY2(!told, qPrintable(told.value_or(QString())));
            QCOMPARE(closes, 1);
            QVERIFY(lost.isEmpty());
            QCOMPARE(w.documentsWith(QStringLiteral("payTerminalTicket")).size(), 1);
            QTRY_COMPARE(w.receipts(), QList<bool>{false});
            QVERIFY(GVariables::basketProvider().basket().isEmpty());
            QTRY_COMPARE(w.newCustomers, 1);
            if (kind == Kind::Ccv) {
                // Paid with the card answer the sale ended with, whatever came later.
                const QString pay = w.documentsWith(QStringLiteral("payTerminalTicket")).constFirst();
                QVERIFY2(pay.contains(QLatin1String("amount:9.5)")), qPrintable(pay));
                QVERIFY2(pay.contains(QLatin1String("ApprovalCode: A1B2C3")), qPrintable(pay));
            }
            break;
        case Outcome::PaidOrderNotSent:
            QVERIFY(told);
            QVERIFY2(told->contains(QLatin1String("Ticket Number")), qPrintable(*told));
            QCOMPARE(lost.size(), 1);
            QVERIFY(lost.first().request->at("total") == Json(9.5));
            QVERIFY(lost.first().description.contains(QLatin1String("1 x Burger (Large; Mayo x2)")));
            QTRY_COMPARE(w.receipts(), QList<bool>{true});
            QTest::qWait(50);
            QCOMPARE(w.receipts(), QList<bool>{true});
            QCOMPARE(closes, fault == Fault::CloseRefused ? 1 : 0);
            // Kept, the charged order's basket could be paid again.
            QVERIFY(GVariables::basketProvider().basket().isEmpty());
            QCOMPARE(w.newCustomers, 0);
            break;
        case Outcome::NotCharged:
            QCOMPARE(closes, 0);
            QVERIFY(w.documentsWith(QStringLiteral("registerTerminal")).isEmpty());
            QVERIFY(lost.isEmpty());
            QVERIFY(w.printer.jobs().isEmpty());
            QCOMPARE(GVariables::basketProvider().basket().size(), 1);
            QCOMPARE(w.newCustomers, 0);
            break;
        }
        QVERIFY(!GVariables::settingProvider().stopCountDown());
    }

private:
    static Outcome expected(Kind kind, Fault fault) {
        switch (fault) {
        case Fault::Declined:
        case Fault::CancelledBeforePayment:
        case Fault::PeerGone: return Outcome::NotCharged;
        case Fault::ChargedThenLateFailure:
        case Fault::CancelRacingSuccess: return Outcome::ClosedTicket;
        case Fault::PeerSilent:
        case Fault::CloseRefused: return Outcome::PaidOrderNotSent;
        case Fault::ChargedThenDropped:
            // The bridge answers only on the connection it lost: nothing can tell the outcome.
            return kind == Kind::Ingenico ? Outcome::PaidOrderNotSent : Outcome::ClosedTicket;
        }
        return Outcome::NotCharged;
    }

    // The terminal, its peer and the point of sale set up for the fault.
    static void arrange(CheckoutWorld& w, Kind kind, Fault fault) {
        const bool reachable = fault != Fault::PeerGone;
        switch (kind) {
        case Kind::Ccv: w.useCcv(reachable); break;
        case Kind::Dojo: w.useDojo(reachable); break;
        case Kind::Ingenico: w.useIngenico(reachable); break;
        case Kind::Worldline: w.useWorldline(reachable); break;
        }
        if (fault == Fault::CloseRefused)
            w.server.setFieldAnswer(QStringLiteral("closeTerminalTicket"), Json{{"errors", Json::array({Json{{"message", "Ticket is locked"}}})}});
        if (fault == Fault::ChargedThenLateFailure) w.reportAFailureAfterThePayment();

        switch (kind) {
        case Kind::Ccv:
            switch (fault) {
            case Fault::Declined: w.ccv.setOverallResult(card, QStringLiteral("Failure")); break;
            case Fault::CancelledBeforePayment: w.ccv.setBehaviour(card, Behaviour::Silent); break;
            case Fault::ChargedThenDropped: w.ccv.setBehaviour(card, Behaviour::AnswerLost); break;
            case Fault::CancelRacingSuccess:
                w.ccv.setBehaviour(card, Behaviour::Silent);
                w.ccv.setBehaviour(abortType, Behaviour::Silent);
                break;
            case Fault::PeerSilent:
                w.ccv.setBehaviour(card, Behaviour::Silent);
                w.ccv.setBehaviour(repeat, Behaviour::Silent);
                w.ccvClient->saleTimeout = std::chrono::milliseconds(300);
                break;
            default: break;
            }
            break;
        case Kind::Dojo:
            switch (fault) {
            case Fault::Declined: w.dojo.saleScript = {{{QStringLiteral("DECLINED")}, QStringLiteral("DECLINED"), {}}}; break;
            case Fault::CancelledBeforePayment: w.dojo.saleScript = {{{QStringLiteral("PRESENT_CARD")}, {}, {}}}; break;
            case Fault::ChargedThenDropped:
                // The poll that would have shown the success loses its answer.
                w.dojo.saleScript = {{{QStringLiteral("APPROVED")}, QStringLiteral("SUCCESSFUL"), {}}};
                w.dojo.setFault(Route::Transaction, DojoFault::Stall, 500, 1);
                break;
            case Fault::CancelRacingSuccess:
                // The service refuses the cancel: the transaction has just succeeded.
                w.dojo.saleScript = {{{QStringLiteral("PIN_ENTRY")}, {}, {}}, {{QStringLiteral("APPROVED")}, QStringLiteral("SUCCESSFUL"), {}}};
                w.dojo.setFault(Route::Cancel, DojoFault::Error, 409);
                w.dojoClient->pollInterval = std::chrono::milliseconds(400);
                break;
            case Fault::PeerSilent:
                w.dojo.saleScript = {{{QStringLiteral("PRESENT_CARD")}, {}, {}}};
                w.dojo.setFault(Route::Transaction, DojoFault::Stall);
                w.dojo.setFault(Route::Cancel, DojoFault::Stall);
                break;
            default: break;
            }
            break;
        case Kind::Ingenico:
            switch (fault) {
            case Fault::Declined: w.bridge.answer = QByteArrayLiteral("666*declined"); break;
            case Fault::CancelledBeforePayment:
            case Fault::CancelRacingSuccess: w.bridge.reaction = IngenicoBridgeDouble::Reaction::Silence; break;
            case Fault::ChargedThenDropped: w.bridge.reaction = IngenicoBridgeDouble::Reaction::Drop; break;
            case Fault::PeerSilent:
                w.bridge.reaction = IngenicoBridgeDouble::Reaction::Silence;
                w.ingenicoClient->answerTimeout = std::chrono::milliseconds(300);
                break;
            default: break;
            }
            break;
        case Kind::Worldline:
            w.gateway.saleReply = QByteArrayLiteral("status;success");
            switch (fault) {
            case Fault::Declined: w.gateway.saleReply = QByteArrayLiteral("status;declined;display;Card declined"); break;
            case Fault::CancelledBeforePayment: w.gateway.saleReaction = Reaction::Silence; break;
            case Fault::ChargedThenDropped:
                // Asked after the drop, the gateway says the sale ran to its end.
                w.gateway.saleReaction = Reaction::Drop;
                w.gateway.cancelReply = QByteArrayLiteral("status;success");
                break;
            case Fault::CancelRacingSuccess:
                w.gateway.saleReaction = Reaction::Silence;
                w.gateway.saleReplyOnCancel = QByteArrayLiteral("status;success");
                break;
            case Fault::PeerSilent:
                w.gateway.saleReaction = Reaction::Silence;
                w.gateway.cancelReaction = Reaction::Silence;
                w.worldlineClient->saleTimeout = std::chrono::milliseconds(300);
                break;
            default: break;
            }
            break;
        }
    }

    // What the customer and the terminal do while the progress dialog is up.
    static void act(CheckoutWorld& w, Kind kind, Fault fault) {
        if (fault != Fault::CancelledBeforePayment && fault != Fault::CancelRacingSuccess) return;
        // The sale is under way at the terminal before the customer gives up.
        switch (kind) {
        case Kind::Ccv: QVERIFY(QTest::qWaitFor([&] { return w.ccv.heldRequests(card) == 1; }, 5000)); break;
        case Kind::Dojo: QVERIFY(QTest::qWaitFor([&] { return !w.dojo.sales.isEmpty() && w.dojo.sales.constFirst().polls >= 1; }, 5000)); break;
        case Kind::Ingenico: QVERIFY(QTest::qWaitFor([&] { return w.bridge.payments() == 1; }, 5000)); break;
        case Kind::Worldline: QVERIFY(QTest::qWaitFor([&] { return w.gateway.messages().size() == 1; }, 5000)); break;
        }
        QVERIFY(w.pressCancel());
        switch (kind) {
        case Kind::Ccv:
            if (fault == Fault::CancelledBeforePayment) {
                // The abort is confirmed, then the terminal ends the card payment as aborted.
                QVERIFY(QTest::qWaitFor([&] { return w.ccv.requestCount(abortType) == 1; }, 5000));
                QVERIFY(QTest::qWaitFor([&] { return w.ccv.answerHeld(card, QStringLiteral("Aborted")); }, 5000));
            } else {
                // The card is charged as the abort arrives; the abort then finds nothing to cancel.
                QVERIFY(QTest::qWaitFor([&] { return w.ccv.heldRequests(abortType) == 1; }, 5000));
                QVERIFY(w.ccv.answerHeld(card, QStringLiteral("Success")));
                QVERIFY(QTest::qWaitFor([&] { return w.ccv.answerHeld(abortType, QStringLiteral("Failure")); }, 5000));
            }
            break;
        case Kind::Ingenico:
            // The bridge cannot be told to stop; the terminal reports within the grace.
            QVERIFY(w.bridge.send(fault == Fault::CancelledBeforePayment ? QByteArrayLiteral("666*cancelled") : QByteArrayLiteral("999*")));
            break;
        case Kind::Dojo:
        case Kind::Worldline: break;
        }
    }

    WindowsMain m_root;
};

KIOSK_TEST(CheckoutTest)
#include "tst_checkout.moc"
