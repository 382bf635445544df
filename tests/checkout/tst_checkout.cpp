#include "CheckoutWorld.h"
#include "InMemorySecureStorage.h"
#include "LogCollectorDouble.h"
#include "TestWorld.h"
#include "ScratchFolders.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"
#include "app/CollectorLogService.h"
#include "core/SPService.h"

namespace {

using Behaviour = CcvTerminalSimulator::Behaviour;
using Reaction = TimGatewayDouble::Reaction;
using Route = DojoTerminalServiceDouble::Route;
using DojoFault = DojoTerminalServiceDouble::Fault;

// A card terminal kind: a row of TerminalKinds.
using Kind = PaymentTypeEnum;
enum class Fault {
    Declined,
    CancelledBeforePayment,
    ChargedThenDropped,
    ChargedThenLateFailure,
    CancelRacingSuccess,
    PeerSilent,
    PeerGone,
    CloseRefused,
    ForeignAnswer,     // the card connection carries an answer for another request
    DoublePay,         // Pay pressed twice in one event-loop turn
    PartialApproval,   // the terminal approves 0.01 of the 9.50 asked
    PayRefused,        // the point of sale answers payTerminalTicket with errors
    ReplySplitInValue, // "status;succ" then "ess"
    ReplySplitInKey,   // "stat" then "us;success"
    RepliesJoined,     // "display;Insert card" and "status;success" in one read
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
        const QList<TerminalKind>& kinds = TerminalKinds::all();
        for (const TerminalKind& k : kinds) {
            for (const auto& f : faults) {
                QTest::addRow("%s: %s", k.row, f.name) << k.payment << f.fault << expected(k.payment, f.fault);
            }
        }
        // Faults of one terminal kind, or of the road itself.
        QTest::addRow("ccv: an answer for another request") << Kind::ccv << Fault::ForeignAnswer << Outcome::NotCharged;
        for (const TerminalKind& k : kinds) QTest::addRow("%s: pay pressed twice", k.row) << k.payment << Fault::DoublePay << Outcome::ClosedTicket;
        QTest::addRow("ccv: a partial approval") << Kind::ccv << Fault::PartialApproval << Outcome::PaidOrderNotSent;
        QTest::addRow("dojo: a partial approval") << Kind::dojo << Fault::PartialApproval << Outcome::PaidOrderNotSent;
        for (const TerminalKind& k : kinds)
            QTest::addRow("%s: the point of sale refuses the payment", k.row) << k.payment << Fault::PayRefused << Outcome::PaidOrderNotSent;
        QTest::addRow("worldline: a reply cut inside its status") << Kind::worldlineTim << Fault::ReplySplitInValue << Outcome::ClosedTicket;
        QTest::addRow("worldline: a reply cut inside its key") << Kind::worldlineTim << Fault::ReplySplitInKey << Outcome::ClosedTicket;
        QTest::addRow("worldline: two replies in one read") << Kind::worldlineTim << Fault::RepliesJoined << Outcome::ClosedTicket;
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
        QTRY_VERIFY(w.sendDone);
        // The error dialog is the last thing the send may leave open: it stays for a person.
        const std::optional<QString> told = CheckoutWorld::errorDialogText();
        CheckoutWorld::lastErrorText = told.value_or(QString());
        if (told) CheckoutWorld::closeErrorDialog();

        const QStringList stack = CheckoutWorld::stack();
        QVERIFY2(!stack.contains(QStringLiteral("PaymentProgressDialog.qml")), qPrintable(stack.join(QLatin1Char(','))));
        QCOMPARE(stack, (QStringList{QStringLiteral("SplashScreen.qml"), QStringLiteral("BasketSheetStandIn.qml")}));
        if (!(kind == Kind::ccv && fault == Fault::PeerGone)) QVERIFY(w.opened.contains(QStringLiteral("PaymentProgressDialog.qml")));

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
            if (kind == Kind::ccv) {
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
        checkFault(w, kind, fault);
    }

    // A first customer's sale the terminal never confirmed, then the next customer's cola: the
    // terminal's late success for the first sale must not pay the cola's ticket.
    void aLateAnswerOfAnEarlierSaleNeverPaysTheNextOne() {
        CheckoutWorld w;
        QVERIFY(w.window);
        w.useCcv();
        w.ccv.setBehaviour(card, Behaviour::Silent);
        w.ccv.setBehaviour(repeat, Behaviour::Silent);
        w.ccvClient->saleTimeout = std::chrono::milliseconds(300);
        w.ccvClient->outcomeQueryInterval = std::chrono::milliseconds(150);
        w.pay();
        QTRY_VERIFY(w.sendDone);
        QVERIFY(CheckoutWorld::errorDialogText());
        CheckoutWorld::closeErrorDialog();
        const QList<LogModel> lost = w.log->eventsWithStage(QStringLiteral("Paid Order Not Sent"));
        QCOMPARE(lost.size(), 1);
        QVERIFY(lost.first().request->at("total") == Json(9.5));
        QVERIFY(GVariables::basketProvider().basket().isEmpty());

        CheckoutWorld::addLine(CheckoutWorld::cola(), 1);
        // The next sale waits for the terminal's answers as long as the test takes to give them.
        w.ccvClient->saleTimeout = std::chrono::milliseconds(TestWait::boundMs);
        w.sendDone = false;
        w.pay();
        QTRY_VERIFY(w.ccv.requestCount(card) == 2 && w.ccv.heldRequests(card) >= 1);
        const QStringList ids = w.ccv.requestIds(card);
        QVERIFY2(ids[0] != ids[1], qPrintable(ids.join(QLatin1Char(','))));
        // The terminal answers its oldest open card payment, then any other.
        QVERIFY(w.ccv.answerHeld(card, QStringLiteral("Success")));
        w.ccv.answerHeld(card, QStringLiteral("Success"));
        QTRY_VERIFY(w.sendDone);
        QVERIFY2(!CheckoutWorld::errorDialogText(), qPrintable(CheckoutWorld::errorDialogText().value_or(QString())));

        const QStringList pays = w.documentsWith(QStringLiteral("payTerminalTicket"));
        QCOMPARE(pays.size(), 1);
        QVERIFY2(pays.first().contains(QLatin1String("amount:2.0)")), qPrintable(pays.first()));
        QVERIFY2(pays.first().contains(QStringLiteral("RequestID: %1,").arg(ids[1])), qPrintable(pays.first()));
        QCOMPARE(w.documentsWith(QStringLiteral("closeTerminalTicket")).size(), 1);
        QCOMPARE(w.log->eventsWithStage(QStringLiteral("Paid Order Not Sent")).size(), 1);
        QCOMPARE(w.log->eventsWithStage(QStringLiteral("CCV Previous Sale Ended")).size(), 1);
        QTRY_COMPARE(w.receipts(), (QList<bool>{true, false}));
    }

    // The kiosk quits while a sale waits on its terminal (or has just been charged, its dialog
    // still open): the sale's flow ends before any service it uses goes, which ASan would catch
    // reading a freed one, and nothing but what the terminal client wrote at the charge is on
    // record for the sale.
    void aKioskQuittingMidSaleEndsTheSaleBeforeItsServices_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("charged");
        QTest::newRow("ccv, waiting") << Kind::ccv << false;
        QTest::newRow("dojo, waiting") << Kind::dojo << false;
        QTest::newRow("ingenico, waiting") << Kind::ingenico << false;
        QTest::newRow("worldline, waiting") << Kind::worldlineTim << false;
        QTest::newRow("ccv, charged") << Kind::ccv << true;
        QTest::newRow("ingenico, charged") << Kind::ingenico << true;
        QTest::newRow("worldline, charged") << Kind::worldlineTim << true;
    }
    void aKioskQuittingMidSaleEndsTheSaleBeforeItsServices() {
        QFETCH(Kind, kind);
        QFETCH(bool, charged);
        CheckoutWorld w;
        QVERIFY(w.window);
        GVariables::dialogService().paymentPaidCloseMs = 60'000;
        switch (kind) {
        case Kind::cash: QFAIL("cash has no card terminal");
        case Kind::ccv:
            w.useCcv();
            w.ccv.setBehaviour(card, Behaviour::Silent);
            break;
        case Kind::dojo:
            w.useDojo();
            w.dojo.saleScript = {{{QStringLiteral("PRESENT_CARD")}, {}, {}}};
            w.dojoClient->outcomeTimeout = std::chrono::milliseconds(60'000);
            break;
        case Kind::ingenico:
            w.useIngenico();
            w.bridge.reaction = IngenicoBridgeDouble::Reaction::Silence;
            break;
        case Kind::worldlineTim:
            w.useWorldline();
            w.gateway.saleReaction = Reaction::Silence;
            break;
        }
        w.pay();
        QTRY_VERIFY(CheckoutWorld::stack().contains(QStringLiteral("PaymentProgressDialog.qml")));
        // The terminal has the sale.
        switch (kind) {
        case Kind::cash: QFAIL("cash has no card terminal");
        case Kind::ccv: QTRY_VERIFY(w.ccv.heldRequests(card) == 1); break;
        case Kind::dojo: QTRY_VERIFY(w.dojo.sales.size() == 1 && w.dojo.sales.first().polls > 0); break;
        case Kind::ingenico: QTRY_VERIFY(w.bridge.payments() == 1 && w.ingenicoClient->waitingForAnswer()); break;
        case Kind::worldlineTim: QTRY_VERIFY(w.gateway.messages().size() == 1); break;
        }
        if (charged) {
            if (kind == Kind::ccv) QVERIFY(w.ccv.answerHeld(card, QStringLiteral("Success")));
            if (kind == Kind::ingenico) QVERIFY(w.bridge.send(QByteArrayLiteral("999*")));
            if (kind == Kind::worldlineTim) QVERIFY(w.gateway.send(QByteArrayLiteral("status;success")));
            QTRY_VERIFY2(GVariables::paymentProvider().status() == int(TransactionStatus::Paid),
                         qPrintable(GVariables::paymentProvider().transactionStatus().message.value_or(QString())));
            QVERIFY(CheckoutWorld::stack().contains(QStringLiteral("PaymentProgressDialog.qml")));
        } else {
            QVERIFY(GVariables::paymentProvider().status() < int(TransactionStatus::Paid));
        }
        const qsizetype logged = w.log->events.size();
        // The record of the charge, written when the terminal reported it.
        int charges = 0;
        for (const LogModel& e : w.log->events) charges += e.charge ? 1 : 0;
        QCOMPARE(charges, charged ? 1 : 0);

        // The newest entry of the registry goes first: what it sees is what the services see.
        struct Witness {
            std::function<void()> look;
            ~Witness() { look(); }
        };
        bool flowEnded = false;
        QList<LogModel> events;
        GVariables::install<Witness>(std::make_unique<Witness>(Witness{[&] {
            flowEnded = w.send->isReady();
            events = w.log->events.mid(logged);
        }}));
        w.engine.reset();
        GVariables::clear();
        QVERIFY(flowEnded);
        QVERIFY(!w.sendDone);  // ended, not completed
        QStringList stages;
        for (const LogModel& e : events) stages.append(e.stage);
        QVERIFY2(events.isEmpty(), qPrintable(stages.join(QLatin1String(", "))));
        QVERIFY(w.printer.jobs().isEmpty());
    }

    // A charged order the point of sale refused, logged while the log collector is down: the
    // kiosk restarts, and the record reaches the collector once it answers.
    void aChargeLoggedWithTheCollectorDownReachesItAfterARestart() {
        ScratchFolders folders;
        LogCollectorDouble collector;
        QVERIFY(collector.listen());
        collector.script(LogCollectorDouble::path, HttpReply::text("unavailable", 503));
        const auto realLog = [&collector](std::chrono::milliseconds retry) {
            auto log = std::make_unique<CollectorLogService>();
            log->collectorHost = collector.host();
            log->collectorPort = collector.port();
            log->timeout = std::chrono::milliseconds(2000);
            log->retryInterval = retry;
            CollectorLogService* raw = log.get();
            GVariables::install<LogService>(std::move(log));
            waitForTask(GVariables::spService().init());
            return raw;
        };
        {
            CheckoutWorld w;
            QVERIFY(w.window);
            CollectorLogService* log = realLog(std::chrono::seconds(60));
            arrange(w, Kind::ccv, Fault::CloseRefused);
            w.pay();
            QTRY_VERIFY(w.sendDone);
            QVERIFY(CheckoutWorld::errorDialogText());
            CheckoutWorld::closeErrorDialog();
            QTRY_COMPARE(w.receipts(), QList<bool>{true});
            QVERIFY(log->waiting() >= 2);  // the card answer and the lost order at least
            QVERIFY(collector.events.isEmpty());
        }
        // The kiosk comes back; so does the collector.
        collector.clearScripts();
        TestWorld restarted;
        restarted.withSecureStorage();
        CollectorLogService* log = realLog(std::chrono::milliseconds(50));
        QTRY_VERIFY(collector.eventsWithStage(QStringLiteral("Paid Order Not Sent")).size() == 1);
        QTRY_COMPARE(log->waiting(), 0);
        const QList<QByteArray> paid = collector.eventsWithStage(QStringLiteral("CCV Card Service Response"));
        QVERIFY(!paid.isEmpty());
        // In the order they happened: the card answer before the order it paid.
        QVERIFY(collector.events.indexOf(paid.first()) < collector.events.indexOf(collector.eventsWithStage(QStringLiteral("Paid Order Not Sent")).first()));
        const QByteArray lost = collector.eventsWithStage(QStringLiteral("Paid Order Not Sent")).first();
        QVERIFY2(lost.contains("1 x Burger (Large; Mayo x2)"), lost.constData());
    }

private:
    static Outcome expected(Kind kind, Fault fault) {
        switch (fault) {
        case Fault::Declined:
        case Fault::CancelledBeforePayment:
        case Fault::PeerGone: return Outcome::NotCharged;
        case Fault::ForeignAnswer: return Outcome::NotCharged;
        case Fault::PartialApproval:
        case Fault::PayRefused: return Outcome::PaidOrderNotSent;
        case Fault::ReplySplitInValue:
        case Fault::ReplySplitInKey:
        case Fault::RepliesJoined: return Outcome::ClosedTicket;
        case Fault::DoublePay:
        case Fault::ChargedThenLateFailure:
        case Fault::CancelRacingSuccess: return Outcome::ClosedTicket;
        case Fault::PeerSilent:
        case Fault::CloseRefused: return Outcome::PaidOrderNotSent;
        case Fault::ChargedThenDropped:
            // The bridge answers only on the connection it lost: nothing can tell the outcome.
            return kind == Kind::ingenico ? Outcome::PaidOrderNotSent : Outcome::ClosedTicket;
        }
        return Outcome::NotCharged;
    }

    // What a fault must leave besides the outcome.
    static void checkFault(CheckoutWorld& w, Kind kind, Fault fault) {
        switch (fault) {
        case Fault::ForeignAnswer: {
            // Logged, and the charge it reports is on record for the staff; the sale's own
            // outcome came from asking the terminal.
            QCOMPARE(w.log->eventsWithStage(QStringLiteral("CCV Foreign Answer")).size(), 1);
            const QList<LogModel> unknown = w.log->eventsWithStage(QStringLiteral("CCV Unknown Charge"));
            QCOMPARE(unknown.size(), 1);
            QVERIFY(unknown.first().charge);
            QVERIFY2(unknown.first().error->contains(QLatin1String("request 999")), qPrintable(*unknown.first().error));
            QVERIFY(w.documentsWith(QStringLiteral("payTerminalTicket")).isEmpty());
            QCOMPARE(w.ccv.requestIds(repeat), QStringList{w.ccv.requestIds(card).constFirst()});
            break;
        }
        case Fault::DoublePay:
            // The terminal was asked once.
            switch (kind) {
            case Kind::cash: QFAIL("cash has no card terminal");
            case Kind::ccv: QCOMPARE(w.ccv.requestCount(card), 1); break;
            case Kind::dojo: QCOMPARE(w.dojo.sales.size(), 1); break;
            case Kind::ingenico: QCOMPARE(w.bridge.payments(), 1); break;
            case Kind::worldlineTim: QCOMPARE(w.gateway.messages().size(), 1); break;
            }
            QCOMPARE(w.log->eventsWithStage(QStringLiteral("Sync Basket To Api Refused")).size(), 1);
            QCOMPARE(w.opened.count(QStringLiteral("PaymentProgressDialog.qml")), 1);
            break;
        case Fault::PartialApproval: {
            // No ticket was written; the record and the receipt carry both amounts.
            const LogModel lost = w.log->eventsWithStage(QStringLiteral("Paid Order Not Sent")).constFirst();
            QVERIFY(lost.request->at("approvedAmount") == Json("0.01"));
            QVERIFY2(lost.error->contains(QLatin1String("approved 0.01 of the 9.50 asked")), qPrintable(*lost.error));
            QVERIFY(lost.charge);
            QVERIFY(w.documentsWith(QStringLiteral("registerTerminal")).isEmpty());
            QVERIFY2(w.printedJob(0).join(QLatin1Char(' ')).contains(QLatin1String("Card approved 0.01 of 9.50")),
                     qPrintable(w.printedJob(0).join(QLatin1Char('|'))));
            QVERIFY2(CheckoutWorld::lastErrorText.contains(QLatin1String("approved 0.01 instead of 9.50")), qPrintable(CheckoutWorld::lastErrorText));
            break;
        }
        case Fault::PayRefused:
            QCOMPARE(w.documentsWith(QStringLiteral("payTerminalTicket")).size(), 1);
            QCOMPARE(w.log->eventsWithStage(QStringLiteral("Pay Terminal Ticke Error")).size(), 1);
            break;
        case Fault::ReplySplitInValue:
        case Fault::ReplySplitInKey:
        case Fault::RepliesJoined:
            QCOMPARE(w.log->eventsWithStage(QStringLiteral("Worldline Tim Paid Answer")).size(), 1);
            // Heard from the sale's own reply: no cancel was needed.
            QCOMPARE(w.gateway.messages(), QList<QByteArray>{QByteArray("sale;95.0")});
            break;
        default: break;
        }
        // Every kind puts its paid answer on record when it arrives.
        const QString paidAnswer = kind == Kind::ccv        ? QStringLiteral("CCV Card Service Response")
                                   : kind == Kind::dojo     ? QStringLiteral("Check Payment Status")
                                   : kind == Kind::ingenico ? QStringLiteral("Ingenico Paid Answer")
                                                            : QStringLiteral("Worldline Tim Paid Answer");
        const QList<LogModel> answers = w.log->eventsWithStage(paidAnswer);
        const bool charged = std::any_of(answers.cbegin(), answers.cend(), [](const LogModel& e) { return e.charge; });
        if (fault == Fault::PayRefused || fault == Fault::PartialApproval || fault == Fault::DoublePay) QVERIFY2(charged, qPrintable(paidAnswer));
    }

    // The terminal, its peer and the point of sale set up for the fault.
    static void arrange(CheckoutWorld& w, Kind kind, Fault fault) {
        const bool reachable = fault != Fault::PeerGone;
        w.use(kind, reachable);
        if (fault == Fault::CloseRefused)
            w.server.setFieldAnswer(QStringLiteral("closeTerminalTicket"), Json{{"errors", Json::array({Json{{"message", "Ticket is locked"}}})}});
        if (fault == Fault::ChargedThenLateFailure) w.reportAFailureAfterThePayment();
        if (fault == Fault::PayRefused)
            w.server.setFieldAnswer(QStringLiteral("payTerminalTicket"),
                                    Json{{"errors", Json::array({Json{{"message", "Payment type is not allowed"}}})}});

        switch (kind) {
        case Kind::cash: QFAIL("cash has no card terminal");
        case Kind::ccv:
            switch (fault) {
            case Fault::ForeignAnswer:
                // The terminal declines the sale but answers its connection as if request 999
                // had been paid.
                w.ccv.setOverallResult(card, QStringLiteral("Failure"));
                w.ccv.setRawAnswer(card, foreignPaidAnswer(QStringLiteral("999")));
                break;
            case Fault::Declined: w.ccv.setOverallResult(card, QStringLiteral("Failure")); break;
            case Fault::PartialApproval: w.ccv.setApprovedAmount(QStringLiteral("0.01")); break;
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
                w.ccvClient->outcomeQueryInterval = std::chrono::milliseconds(150);
                break;
            default: break;
            }
            break;
        case Kind::dojo:
            switch (fault) {
            case Fault::Declined: w.dojo.saleScript = {{{QStringLiteral("DECLINED")}, QStringLiteral("DECLINED"), {}}}; break;
            case Fault::PartialApproval: w.dojo.saleScript = {{{QStringLiteral("APPROVED")}, QStringLiteral("SUCCESSFUL"), {}, 1}}; break;
            case Fault::CancelledBeforePayment: w.dojo.saleScript = {{{QStringLiteral("PRESENT_CARD")}, {}, {}}}; break;
            case Fault::ChargedThenDropped:
                // The poll that would have shown the success loses its answer.
                w.dojo.saleScript = {{{QStringLiteral("APPROVED")}, QStringLiteral("SUCCESSFUL"), {}}};
                w.dojo.setFault(Route::Transaction, DojoFault::Stall, 500, 1);
                w.dojoClient->requestTimeOut = std::chrono::milliseconds(2000);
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
                w.dojoClient->requestTimeOut = std::chrono::milliseconds(2000);
                w.dojoClient->outcomeTimeout = std::chrono::milliseconds(300);
                break;
            default: break;
            }
            break;
        case Kind::ingenico:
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
        case Kind::worldlineTim:
            w.gateway.saleReply = QByteArrayLiteral("status;success");
            switch (fault) {
            case Fault::Declined: w.gateway.saleReply = QByteArrayLiteral("status;declined;display;Card declined"); break;
            case Fault::ReplySplitInValue:
            case Fault::ReplySplitInKey: w.gateway.saleReaction = Reaction::Silence; break;
            case Fault::RepliesJoined: w.gateway.saleReply = QByteArrayLiteral("display;Insert card") + QByteArrayLiteral("status;success"); break;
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

    // A paid card answer in the terminal's own form for the given request.
    static QString foreignPaidAnswer(const QString& requestId) {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                              "<CardServiceResponse RequestType=\"CardPayment\" WorkstationID=\"VelmoPOS\" RequestID=\"%1\" "
                              "OverallResult=\"Success\" xmlns=\"%2\">\n"
                              "  <Terminal TerminalID=\"29001234\" STAN=\"77\"/>\n"
                              "  <Tender LanguageCode=\"nl\">\n"
                              "    <TotalAmount Currency=\"EUR\">9.50</TotalAmount>\n"
                              "    <Authorisation ApprovalCode=\"Z9Y8X7\" MaskedCardNumber=\"6703xxxxxxxxx9999\"/>\n"
                              "  </Tender>\n"
                              "</CardServiceResponse>\n")
            .arg(requestId, CcvTerminalSimulator::ns);
    }

    // What the customer and the terminal do while the progress dialog is up.
    static void act(CheckoutWorld& w, Kind kind, Fault fault) {
        if (fault == Fault::DoublePay) {
            // The first press started the send; the second comes in the same turn.
            w.pressPayAgain();
            return;
        }
        if (fault == Fault::ReplySplitInValue || fault == Fault::ReplySplitInKey) {
            // The gateway's reply reaches the kiosk in two reads.
            QVERIFY(QTest::qWaitFor([&] { return w.gateway.messages().size() == 1; }, TestWait::boundMs));
            const bool inValue = fault == Fault::ReplySplitInValue;
            QVERIFY(w.gateway.send(inValue ? QByteArrayLiteral("status;succ") : QByteArrayLiteral("stat")));
            QTest::qWait(40);
            QVERIFY(w.gateway.send(inValue ? QByteArrayLiteral("ess") : QByteArrayLiteral("us;success")));
            return;
        }
        if (fault != Fault::CancelledBeforePayment && fault != Fault::CancelRacingSuccess) return;
        // The sale is under way at the terminal before the customer gives up.
        switch (kind) {
        case Kind::cash: QFAIL("cash has no card terminal");
        case Kind::ccv: QVERIFY(QTest::qWaitFor([&] { return w.ccv.heldRequests(card) == 1; }, TestWait::boundMs)); break;
        case Kind::dojo: QVERIFY(QTest::qWaitFor([&] { return !w.dojo.sales.isEmpty() && w.dojo.sales.constFirst().polls >= 1; }, TestWait::boundMs)); break;
        case Kind::ingenico: QVERIFY(QTest::qWaitFor([&] { return w.bridge.payments() == 1; }, TestWait::boundMs)); break;
        case Kind::worldlineTim: QVERIFY(QTest::qWaitFor([&] { return w.gateway.messages().size() == 1; }, TestWait::boundMs)); break;
        }
        QVERIFY(w.pressCancel());
        switch (kind) {
        case Kind::cash: QFAIL("cash has no card terminal");
        case Kind::ccv:
            if (fault == Fault::CancelledBeforePayment) {
                // The abort is confirmed, then the terminal ends the card payment as aborted.
                QVERIFY(QTest::qWaitFor([&] { return w.ccv.requestCount(abortType) == 1; }, TestWait::boundMs));
                QVERIFY(QTest::qWaitFor([&] { return w.ccv.answerHeld(card, QStringLiteral("Aborted")); }, TestWait::boundMs));
            } else {
                // The card is charged as the abort arrives; the abort then finds nothing to cancel.
                QVERIFY(QTest::qWaitFor([&] { return w.ccv.heldRequests(abortType) == 1; }, TestWait::boundMs));
                QVERIFY(w.ccv.answerHeld(card, QStringLiteral("Success")));
                QVERIFY(QTest::qWaitFor([&] { return w.ccv.answerHeld(abortType, QStringLiteral("Failure")); }, TestWait::boundMs));
            }
            break;
        case Kind::ingenico:
            // The bridge cannot be told to stop; the terminal reports within the grace.
            QVERIFY(w.bridge.send(fault == Fault::CancelledBeforePayment ? QByteArrayLiteral("666*cancelled") : QByteArrayLiteral("999*")));
            break;
        case Kind::dojo:
        case Kind::worldlineTim: break;
        }
    }

    WindowsMain m_root;
};

KIOSK_TEST(CheckoutTest)
#include "tst_checkout.moc"
