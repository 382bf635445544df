/*
 * Runs the basket send from a filled basket to its result or failure, with fake card clients and a
 * fake progress dialog, and checks what reached the message server, the log and the printer. The
 * fakes write into the same event list that holds the documents sent, so the tests can compare the
 * order of sale, dialog and ticket. A fake sale reports through its SaleOutcome into the shared
 * payment state, and the dialog waits on that state and answers the send with paid, not paid or
 * nothing. A test sets the script first, then installs the clients, which copy it, then chooses
 * the payment, fills the basket, opens the loading dialog and sends.
 */
#include "TestMain.h"
#include "TicketFixture.h"
#include "backend/BasketService.h"
#include "payment/ccv/CCVPaymentService.h"
#include "payment/dojo/DojoPaymentService.h"
#include "payment/ingenico/IngenicoPaymentService.h"
#include "payment/worldline/WorldLineTimPaymentService.h"
#include "core/Detached.h"
#include "payment/SaleOutcome.h"
#include "state/PaymentProvider.h"
#include "ui/DialogService.h"

#include <limits>
#include <qcoro/qcorosignal.h>

using Json = nlohmann::ordered_json;

namespace {

// What the fake terminal reports after a sale started: status 2, then this outcome, as a
// terminal client reports it (its sale's outcome, shown in the payment state).
struct Script {
    // Not owned. Copies of a Script share this one list, and start and cancel write through it
    // without a null check, so it has to be set before a sale runs.
    QStringList* events = nullptr;
    // Paid reports a paid sale; any other value is reported as declined.
    int outcome = TransactionStatus::Paid;
    bool outcomeOnCancelOnly = false;  // the sale runs until it is cancelled
    QString startFailure;              // the start fails with this text (CCV)

    // Logs the start, begins the sale and shows Processing before it returns; the outcome follows
    // from a timer, so the caller can open its dialog in between. The amount is written in
    // QString's short number form: 6.0 becomes "dojo start 6", which is the text the tests look
    // for.
    void start(const QString& name, double amount, SaleOutcome& sale) const {
        *events << QStringLiteral("%1 start %2").arg(name).arg(amount);
        // Begun before the status changes, so whoever reacts to Processing already finds a running
        // sale.
        sale.begin();
        TransactionStatus processing;
        processing.status = TransactionStatus::Processing;
        processing.message = QStringLiteral("inProgress");
        GVariables::paymentProvider().setTransactionStatus(processing);
        if (!outcomeOnCancelOnly) {
            // Copied to a local so that the timer does not refer to this Script. The sale itself
            // is held by reference, so the client that owns it must still exist when the timer
            // fires.
            const int status = outcome;
            QTimer::singleShot(1, [&sale, status] {
                if (status == TransactionStatus::Paid)
                    sale.paid(QStringLiteral("Success"));
                else
                    sale.failed(QStringLiteral("Declined"));
            });
        }
    }
    // Reports the cancellation before it returns. The progress dialog waits for Paid or Failed, so
    // a cancelled sale has to show as Failed for the dialog to close.
    void cancel(const QString& name, SaleOutcome& sale) const {
        *events << name + QStringLiteral(" cancel");
        sale.cancelled(QStringLiteral("Cancelled"));
    }
};

// A fake client with the card terminal's side of a real one: the sale's outcome as reported.
template <typename Service>
class FakeTerminal : public Service {
public:
    // Takes the script by value: a field changed in the test's script afterwards does not reach
    // this client, while the event list stays shared through its pointer.
    explicit FakeTerminal(Script s) : script(std::move(s)) {}
    // Lets the send ask the client itself for the outcome, apart from the shared payment state,
    // which others can overwrite.
    std::optional<CardOutcome> saleOutcome() const override { return outcome.result(); }
    Script script;
    // Lives as long as the client. The script's timer reports into this object, so a client must
    // not be replaced while its sale is running.
    SaleOutcome outcome{QStringLiteral("Fake Late Outcome")};
};

// The one fake whose sale goes through startPayment, which is where a failing start is played.
class FakeCcv : public FakeTerminal<CCVPaymentService> {
public:
    using FakeTerminal::FakeTerminal;
    // Turns cents into the amount that is logged: 600 becomes 6.0. A failure thrown in
    // startPayment passes through this co_await to the caller of startSale.
    QCoro::Task<void> startSale(qint64 cents, SaleOrder) override { co_await startPayment(double(cents) / 100.0); }
    // The cancel is a coroutine but the caller does not wait for it. A QCoro task starts running
    // when it is called and this one never suspends, so the outcome is reported before cancelSale
    // returns.
    void cancelSale() override { detached(cancelPayment(), QStringLiteral("CCV Cancel Payment")); }
    QCoro::Task<void> startPayment(double amount) override {
        if (!script.startFailure.isEmpty()) {
            *script.events << QStringLiteral("ccv start failed");
            // Thrown before script.start, so the sale has not begun and the payment state has not
            // been touched. As this is a coroutine, the error reaches the caller when the task is
            // awaited.
            throw AppError(script.startFailure);
        }
        script.start(QStringLiteral("ccv"), amount, outcome);
        // Needed although it returns nothing: without a co_return the function would not be a
        // coroutine and would have no task to give back.
        co_return;
    }
    QCoro::Task<void> cancelPayment() override {
        script.cancel(QStringLiteral("ccv"), outcome);
        co_return;
    }
    // These finish at once and write no event, so a call to one of them cannot be seen in the
    // event list.
    QCoro::Task<void> printLastTicket() override { co_return; }
    QCoro::Task<void> printLastTicketBeforePayment() override { co_return; }
    QCoro::Task<void> checkCCVTerminalStatus(std::optional<PaymentTypes>) override { co_return; }
};
class FakeDojo : public FakeTerminal<DojoPaymentService> {
public:
    using FakeTerminal::FakeTerminal;
    QCoro::Task<void> startSale(qint64 cents, SaleOrder) override {
        script.start(QStringLiteral("dojo"), double(cents) / 100.0, outcome);
        co_return;
    }
    void cancelSale() override { script.cancel(QStringLiteral("dojo"), outcome); }
    // startSale does not come through here. This answers with no outcome and leaves no event.
    QCoro::Task<std::optional<bool>> startPayment(double) override { co_return std::nullopt; }
    QCoro::Task<std::optional<bool>> cancel() override { co_return true; }
};
class FakeWorldline : public FakeTerminal<WorldLineTimPaymentService> {
public:
    using FakeTerminal::FakeTerminal;
    QCoro::Task<void> startSale(qint64 cents, SaleOrder) override {
        // Plays a sale whose result stays unknown. Neither a start event nor Processing is written
        // here; the report that nothing was confirmed comes from the timer.
        if (unconfirmed) {
            outcome.begin();
            // Captures the client itself, so it must outlive the timer.
            QTimer::singleShot(1, [this] { outcome.unconfirmed(QStringLiteral("The gateway did not answer")); });
            co_return;
        }
        // No co_return is needed after this, because the one in the branch above already makes the
        // function a coroutine.
        script.start(QStringLiteral("worldline"), double(cents) / 100.0, outcome);
    }
    void cancelSale() override { script.cancel(QStringLiteral("worldline"), outcome); }
    // Not part of Script, so a test needs the fake itself to set it, and must do so before the
    // sale starts.
    bool unconfirmed = false;
    QCoro::Task<void> startPayment(double) override { co_return; }
    QCoro::Task<void> cancel() override { co_return; }
    void killProcessor() override {}
};
class FakeIngenico : public FakeTerminal<IngenicoPaymentService> {
public:
    using FakeTerminal::FakeTerminal;
    QCoro::Task<void> startSale(qint64, SaleOrder order) override {
        // Uses the order's own total and ignores the cents, unlike the other three fakes, so its
        // start event shows what the order carries.
        script.start(QStringLiteral("ingenico"), order.total, outcome);
        co_return;
    }
    void cancelSale() override { script.cancel(QStringLiteral("ingenico"), outcome); }
    QCoro::Task<void> startPayment() override { co_return; }
    QCoro::Task<void> cancel() override { co_return; }
};

// The progress dialog as the payment state drives it: it sits on the stack until the sale
// has ended, then closes on that outcome; told so, its cancel button is pressed once the
// sale runs.
class ProgressDialogs : public DialogService {
public:
    explicit ProgressDialogs(QStringList* events) : m_events(events) {}
    // Answers true for a paid sale, false for a failed one, and nothing when the dialog goes away
    // while the sale may still be running.
    QCoro::Task<std::optional<bool>> getPaymentProgressDialog(std::function<void()> onCancel) override {
        *m_events << QStringLiteral("progress dialog");
        RouteSpec routeSpec;
        routeSpec.source = QUrl(QStringLiteral("qrc:/test/PaymentProgressDialog.qml"));
        routeSpec.kind = RouteKind::Dialog;
        // A real route is opened so that the navigation depth changes as it does with a dialog on
        // screen; tests check the depth after the send.
        RouteHandle* route = GVariables::navigator().open(routeSpec);
        PaymentProvider& payment = GVariables::paymentProvider();
        if (closeAtOnce) {
            // Leaves without looking at the payment state, so the send gets no answer while the
            // sale is still in progress.
            route->close();
            co_return std::nullopt;
        }
        // The callback is copied into the timer. The sale must still be running after 5 ms, so
        // tests pair this with outcomeOnCancelOnly; otherwise the outcome scripted after 1 ms
        // would come first.
        if (pressCancel) QTimer::singleShot(5, [onCancel] { onCancel(); });
        // The status is tested before the first wait, so a sale that has already ended does not
        // hang here. It is tested again after each signal because a change may be to Processing,
        // which is no end.
        while (payment.status() != TransactionStatus::Paid && payment.status() != TransactionStatus::Failed)
            co_await qCoro(&payment, &PaymentProvider::changed);
        // Read once, before the route closes: whatever afterClose does to the payment state can no
        // longer alter the answer.
        const bool paid = payment.status() == TransactionStatus::Paid;
        route->close(paid);
        // Runs between the closing of the dialog and the send's next step, the moment at which a
        // late report or a changed basket could do harm.
        if (afterClose) afterClose();
        co_return paid;
    }
    // Runs as the dialog has closed, before the hand-off goes on (a late report).
    std::function<void()> afterClose;
    bool pressCancel = false;
    bool closeAtOnce = false;

private:
    // Not owned; it points at the fixture's event list.
    QStringList* m_events;
};

struct SendWorld : TicketFixture {
    Script script;
    // Not owned. The services hold the dialog object after the constructor, and the pointer stays
    // valid until another DialogService is installed.
    ProgressDialogs* dialogs = nullptr;

    // The event list is linked here, before any client can copy the script.
    SendWorld() {
        script.events = &events;
        storeLogin();
        auto d = std::make_unique<ProgressDialogs>(&events);
        // Taken before the move below, which leaves d empty.
        dialogs = d.get();
        GVariables::install<DialogService>(std::move(d));
    }
    // Hands each client its own copy of the script, so the outcome, the cancel mode and the start
    // failure must be set before this call.
    void installClients() {
        GVariables::install<CCVPaymentService>(std::make_unique<FakeCcv>(script));
        GVariables::install<DojoPaymentService>(std::make_unique<FakeDojo>(script));
        GVariables::install<WorldLineTimPaymentService>(std::make_unique<FakeWorldline>(script));
        GVariables::install<IngenicoPaymentService>(std::make_unique<FakeIngenico>(script));
    }
    // Shortens the pause between order updates to 1 ms on each access. Tests should reach the
    // service through here, since one taken straight from GVariables may still have its usual
    // pause.
    TerminalService& terminal() {
        TerminalService& t = GVariables::terminalService();
        t.orderUpdatePause = std::chrono::milliseconds(1);
        return t;
    }
    // The documents in the order they were sent, duplicates included. The prefix "document " is 9
    // characters long, so "document registerTerminal" gives "registerTerminal".
    QStringList fields() const {
        QStringList out;
        for (const QString& e : events)
            if (e.startsWith(QLatin1String("document "))) out << e.mid(9);
        return out;
    }
    bool saw(const QString& event) const { return events.contains(event); }
    // The send as Pay starts it: the text of the error dialog it leaves open, which the
    // customer then closes; empty when it leaves none.
    static QString sendAsPay() {
        waitForTask(GVariables::basketService().syncBasketToApi());
        RouteHandle* top = GVariables::navigator().top();
        // A missing route, or a top route that is not the message dialog, counts as no error
        // shown.
        if (!top || top->source().fileName() != QLatin1String("MessageDialog.qml")) return {};
        const QString text = top->properties().value(QStringLiteral("message")).toString();
        // Closes the message, so a depth checked afterwards counts just the routes that were under
        // it.
        top->trigger(QStringLiteral("ok"));
        return text;
    }
};

// The placeholder takes the ticket number, or *** when the send failed before it had one.
const QString kKitchen = QStringLiteral(
    "Payment was successfully received but the kitchen could not be contacted. Please apply to the cashier with your receipt "
    "(Ticket Number %1)");

}  // namespace

// The basket send: ticket refresh, the card sale under its progress dialog, then the ticket.
class BasketSendTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cashOrNoPaymentTypeWritesTheTicketAtOnce_data() {
        QTest::addColumn<bool>("cash");
        QTest::newRow("cash") << true;
        QTest::newRow("none selected") << false;
    }
    void cashOrNoPaymentTypeWritesTheTicketAtOnce() {
        QFETCH(bool, cash);
        SendWorld f;
        f.installClients();
        // The type is spelled out because an enumerator and nullopt have no common type for the
        // conditional.
        f.choosePayment(cash ? std::optional<PaymentTypeEnum>(PaymentTypeEnum::cash) : std::nullopt);
        f.addLine(TicketFixture::cola(), 2);
        f.openLoading();

        const SyncBasketStatusModel status = waitForTask(f.terminal().syncBasket());

        QCOMPARE(status.result, std::optional<bool>(true));
        QVERIFY(status.ticketNumber && !status.ticketNumber->isEmpty());
        QCOMPARE(f.server.documents.first(), QStringLiteral("mutation {postTicketRefreshMessage(id:0)}"));
        // Compares the first two documents alone; the rest of the ticket is not this test's
        // subject.
        QCOMPARE(f.fields().mid(0, 2), (QStringList{"postTicketRefreshMessage", "registerTerminal"}));
        // Neither cash nor a missing payment type may start a card sale, and the ticket must not
        // be marked as paid by one.
        QVERIFY(!f.saw(QStringLiteral("progress dialog")));
        QVERIFY(!f.fields().contains(QStringLiteral("payTerminalTicket")));
        QVERIFY(GVariables::settingProvider().isOnPayment());
        QVERIFY(GVariables::settingProvider().terminalConnection());
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Post Ticket Refresh")).size(), 1);
        // The token was reloaded before the refresh.
        QCOMPARE(f.server.requests().first().path, QStringLiteral("/Token"));
    }

    void aPaidCardSaleWritesAndPaysTheTicket_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("client");
        QTest::newRow("ccv") << int(PaymentTypeEnum::ccv) << QStringLiteral("ccv");
        QTest::newRow("dojo") << int(PaymentTypeEnum::dojo) << QStringLiteral("dojo");
        QTest::newRow("worldline") << int(PaymentTypeEnum::worldlineTim) << QStringLiteral("worldline");
        QTest::newRow("ingenico") << int(PaymentTypeEnum::ingenico) << QStringLiteral("ingenico");
    }
    void aPaidCardSaleWritesAndPaysTheTicket() {
        QFETCH(int, kind);
        QFETCH(QString, client);
        SendWorld f;
        f.installClients();
        f.choosePayment(PaymentTypeEnum(kind));
        f.addLine(TicketFixture::cola(), 3);
        f.openLoading();

        const SyncBasketStatusModel status = waitForTask(f.terminal().syncBasket());

        QCOMPARE(status.result, std::optional<bool>(true));
        QVERIFY(status.ticketNumber.has_value());
        // The sale starts for the basket total, then the dialog opens; the ticket only after it.
        const qsizetype started = f.events.indexOf(client + QStringLiteral(" start 6"));
        // indexOf gives -1 for a missing event, which would pass the next comparison, so the start
        // has to be proved first.
        QVERIFY2(started >= 0, qPrintable(f.events.join(QLatin1Char('|'))));
        // This also proves that the dialog opened: without it the right side would be -1 and the
        // check would fail. The next line relies on that.
        QVERIFY(started < f.events.indexOf(QStringLiteral("progress dialog")));
        QVERIFY(f.events.indexOf(QStringLiteral("progress dialog")) < f.events.indexOf(QStringLiteral("document registerTerminal")));
        QCOMPARE(f.documentsWith(QStringLiteral("payTerminalTicket")).size(), 1);
        // Closing comes last, after the payment has been entered on the ticket.
        QCOMPARE(f.fields().last(), QStringLiteral("closeTerminalTicket"));
    }

    void aDeclinedOrCancelledSaleWritesNoTicket_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("cancelled");  // the client whose cancel ran, or empty
        QTest::newRow("ccv declined") << int(PaymentTypeEnum::ccv) << false << QString();
        QTest::newRow("dojo declined") << int(PaymentTypeEnum::dojo) << false << QString();
        QTest::newRow("ccv cancelled") << int(PaymentTypeEnum::ccv) << true << QStringLiteral("ccv cancel");
        QTest::newRow("dojo cancelled") << int(PaymentTypeEnum::dojo) << true << QStringLiteral("dojo cancel");
        QTest::newRow("worldline cancelled") << int(PaymentTypeEnum::worldlineTim) << true << QStringLiteral("worldline cancel");
        QTest::newRow("ingenico cancelled") << int(PaymentTypeEnum::ingenico) << true << QStringLiteral("ingenico cancel");
    }
    void aDeclinedOrCancelledSaleWritesNoTicket() {
        QFETCH(int, kind);
        QFETCH(bool, cancel);
        QFETCH(QString, cancelled);
        SendWorld f;
        f.script.outcome = TransactionStatus::Failed;
        // In the cancel rows the scripted Failed outcome is not used: no timer is started, and the
        // sale ends through the dialog's cancel button.
        f.script.outcomeOnCancelOnly = cancel;
        f.installClients();
        f.dialogs->pressCancel = cancel;
        f.choosePayment(PaymentTypeEnum(kind));
        f.addLine(TicketFixture::cola(), 1);
        f.openLoading();

        const SyncBasketStatusModel status = waitForTask(f.terminal().syncBasket());

        QCOMPARE(status.result, std::optional<bool>(false));
        QVERIFY(!status.ticketNumber);
        // The refresh comes before the sale, so it is the one document expected; a registration
        // here would mean that an unpaid order had begun to become a ticket.
        QCOMPARE(f.fields(), QStringList{"postTicketRefreshMessage"});
        if (!cancelled.isEmpty()) QVERIFY(f.saw(cancelled));
        // The progress dialog closed; the loading dialog is left for the caller.
        QCOMPARE(GVariables::navigator().depth(), 2);
    }

    // The outcome is the one the dialog closed on: a failure reported after that (a cancel
    // answered late) neither turns the closed ticket into a declined sale nor empties the
    // card data of the pay document.
    void aReportAfterThePaidDialogClosedChangesNothing() {
        SendWorld f;
        f.installClients();
        f.dialogs->afterClose = [] {
            TransactionStatus late;
            // Written straight into the shared payment state rather than through the client's
            // SaleOutcome, so the two disagree when the send goes on.
            late.status = TransactionStatus::Failed;
            late.message = QStringLiteral("No transaction found to cancel.");
            GVariables::paymentProvider().setTransactionStatus(late);
        };
        f.choosePayment(PaymentTypeEnum::dojo);
        f.addLine(TicketFixture::cola(), 1);
        f.openLoading();

        const SyncBasketStatusModel status = waitForTask(f.terminal().syncBasket());

        QCOMPARE(status.result, std::optional<bool>(true));
        QCOMPARE(f.fields().last(), QStringLiteral("closeTerminalTicket"));
    }

    // A sale whose outcome the terminal never confirmed may have been charged: the order is
    // written down whole, the error receipt printed and the customer told; no ticket.
    void anUnconfirmedSaleTakesThePaidOrderPath() {
        SendWorld f;
        f.installClients();
        f.dialogs->afterClose = [] {};
        f.choosePayment(PaymentTypeEnum::worldlineTim);
        f.addLine(TicketFixture::cola(), 2);
        f.openLoading();
        // Takes the place of the client from installClients. The flag is set while the test still
        // holds the pointer, and the service then takes ownership.
        auto* worldline = new FakeWorldline(f.script);
        worldline->unconfirmed = true;
        GVariables::install<WorldLineTimPaymentService>(std::unique_ptr<WorldLineTimPaymentService>(worldline));

        QCOMPARE(failureOf(f.terminal().syncBasket()),
                 QStringLiteral("The card terminal did not confirm your payment. If your card was charged, please apply to the "
                                "cashier with your receipt (Ticket Number ***)"));

        QVERIFY(!f.fields().contains(QStringLiteral("registerTerminal")));
        // The job arrives over a socket after the send has failed, so the test polls for it.
        QTRY_COMPARE(f.printer.jobs().size(), 1);
        const QList<LogModel> lost = f.log->eventsWithStage(QStringLiteral("Paid Order Not Sent"));
        QCOMPARE(lost.size(), 1);
        // The reason given by the terminal goes into the staff's record, while the customer sees
        // the general text above.
        QVERIFY(lost.first().error.value_or(QString()).contains(QLatin1String("did not answer")));
        // Two colas at 2.00 make 4.0.
        QVERIFY(lost.first().request->at("total") == Json(4.0));
    }

    void aDialogThatClosesBeforeTheSaleEndedIsNotAPaidOrder() {
        SendWorld f;
        // Together with closeAtOnce this leaves a sale with no end: nothing reports an outcome and
        // nobody cancels. The send must take the dialog's missing answer as not paid.
        f.script.outcomeOnCancelOnly = true;
        f.installClients();
        f.dialogs->closeAtOnce = true;
        f.choosePayment(PaymentTypeEnum::dojo);
        f.addLine(TicketFixture::cola(), 1);
        f.openLoading();

        const SyncBasketStatusModel status = waitForTask(f.terminal().syncBasket());

        QCOMPARE(status.result, std::optional<bool>(false));
        QVERIFY(!f.fields().contains(QStringLiteral("registerTerminal")));
    }

    void aCcvStartFailureEndsTheSendWithoutDialog() {
        SendWorld f;
        f.script.startFailure = QStringLiteral("There is not any device near here or the device is busy");
        f.installClients();
        f.choosePayment(PaymentTypeEnum::ccv);
        f.addLine(TicketFixture::cola(), 1);
        f.openLoading();

        QCOMPARE(failureOf(f.terminal().syncBasket()), f.script.startFailure);
        QVERIFY(!f.saw(QStringLiteral("progress dialog")));
        QCOMPARE(GVariables::paymentProvider().status(), int(TransactionStatus::WaitingForCard));
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Sync Basket")).first().error, std::optional<QString>(f.script.startFailure));
    }

    void aMissingConnectionOrSilentTerminalClosesTheLoadingDialog_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("failure");
        // The two rows fail at different points: without a stored connection nothing is sent at
        // all, while the other row gets an answer whose data is null.
        QTest::newRow("no stored connection") << false << QStringLiteral("Terminal Information Not Found");
        QTest::newRow("refresh answers no data") << true << QStringLiteral("Terminal Is Not Responding");
    }
    void aMissingConnectionOrSilentTerminalClosesTheLoadingDialog() {
        QFETCH(bool, stored);
        QFETCH(QString, failure);
        SendWorld f;
        if (!stored) f.secure->records.remove(QStringLiteral("terminalModel"));
        // Set in both rows but it matters in the second one, since the first ends before any
        // request.
        f.server.setFieldAnswer(QStringLiteral("postTicketRefreshMessage"), Json{{"data", nullptr}});
        f.installClients();
        f.choosePayment(PaymentTypeEnum::dojo);
        f.addLine(TicketFixture::cola(), 1);
        f.openLoading();

        QCOMPARE(SendWorld::sendAsPay(), failure);

        // The loading dialog is gone as well as the message, which sendAsPay has closed.
        QCOMPARE(GVariables::navigator().depth(), 1);
        // A connection that was never tried does not count as lost: the flag is false just in the
        // row where the refresh was answered without data.
        QCOMPARE(GVariables::settingProvider().terminalConnection(), !stored);
        QVERIFY(!GVariables::settingProvider().isOnPayment());
        QVERIFY(!f.saw(QStringLiteral("progress dialog")));
        // These two failures are shown to the customer but not logged as a failed send, unlike the
        // token, start and amount failures tested elsewhere.
        QVERIFY(f.log->eventsWithStage(QStringLiteral("Sync Basket")).isEmpty());
        if (!stored) QVERIFY(f.server.requests().isEmpty());
    }

    void aFailedTokenReloadFailsTheSendAndResetsThePaymentState() {
        SendWorld f;
        f.server.setFault(QStringLiteral("/Token"), MessageServerDouble::Fault::Error);
        f.installClients();
        f.choosePayment(PaymentTypeEnum::dojo);
        // Leaves behind the state of an earlier failed sale, so that the later check for
        // WaitingForCard proves a reset and not just an untouched starting value.
        TransactionStatus old;
        old.status = TransactionStatus::Failed;
        GVariables::paymentProvider().setTransactionStatus(old);
        f.openLoading();

        QCOMPARE(failureOf(f.terminal().syncBasket()), QStringLiteral("The server was told to fail"));
        QCOMPARE(GVariables::paymentProvider().status(), int(TransactionStatus::WaitingForCard));
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Sync Basket")).size(), 1);
        // The token is loaded before the refresh, so a failed reload leaves no document sent.
        QVERIFY(f.server.documents.isEmpty());
        // A server that answers, even with a failure, holds no part of a ticket: no receipt.
        QTest::qWait(50);
        // That nothing is printed cannot be polled for, so the wait gives an unwanted job time to
        // arrive before this check.
        QVERIFY(f.printer.jobs().isEmpty());
    }

    // A message server that refuses the connection may hold part of the ticket: the error
    // receipt is printed, told by the kind of failure whatever words the platform uses.
    void aRefusedMessageServerPrintsTheErrorReceipt() {
        SendWorld f;
        f.installClients();
        f.choosePayment(PaymentTypeEnum::cash);
        f.addLine(TicketFixture::cola(), 1);
        f.openLoading();
        // Closed after the set-up, so the send itself meets the refused connection.
        f.server.close();

        const QString failure = failureOf(f.terminal().syncBasket());
        // The words come from the platform, so the test asks just that there is a text.
        QVERIFY(!failure.isEmpty());
        QTRY_COMPARE(f.printer.jobs().size(), 1);
        // Joined with spaces so that the sentence is found even where the receipt breaks it
        // between two words.
        const QString receipt = f.printedJob(0).join(QLatin1Char(' '));
        QVERIFY2(receipt.contains(QLatin1String("kitchen could not be contacted")) && receipt.contains(QLatin1String("***")), qPrintable(receipt));
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Sync Basket")).size(), 1);
        QCOMPARE(GVariables::paymentProvider().status(), int(TransactionStatus::WaitingForCard));
        QTest::qWait(50);  // printed once
        QCOMPARE(f.printer.jobs().size(), 1);
    }

    // A total that is no amount (not finite, or below a cent) is refused before any terminal
    // is asked, with a clear text; the basket stays for the customer.
    void aTotalThatIsNoAmountNeverReachesATerminal_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("text");
        // Shared by the not-a-number and infinite rows, as neither value can be turned into cents.
        const QString notAnAmount = QStringLiteral("The basket total is not an amount that can be paid by card");
        const struct {
            PaymentTypeEnum kind;
            const char* name;
        } kinds[] = {{PaymentTypeEnum::ccv, "ccv"}, {PaymentTypeEnum::dojo, "dojo"}, {PaymentTypeEnum::worldlineTim, "worldline"},
                     {PaymentTypeEnum::ingenico, "ingenico"}};
        for (const auto& k : kinds) {
            QTest::addRow("%s: not a number", k.name) << int(k.kind) << std::numeric_limits<double>::quiet_NaN() << notAnAmount;
            QTest::addRow("%s: infinite", k.name) << int(k.kind) << std::numeric_limits<double>::infinity() << notAnAmount;
            // 0.004 is 0.4 of a cent: finite and positive, but shown as 0.00 and less than the
            // smallest amount. The negative row is finite too, so it gets this kind of text and
            // not the one above.
            QTest::addRow("%s: below a cent", k.name) << int(k.kind) << 0.004
                                                      << QStringLiteral("The basket total 0.00 is below the smallest amount that can be paid by card");
            QTest::addRow("%s: negative", k.name) << int(k.kind) << -0.5
                                                  << QStringLiteral("The basket total -0.50 is below the smallest amount that can be paid by card");
        }
    }
    void aTotalThatIsNoAmountNeverReachesATerminal() {
        QFETCH(int, kind);
        QFETCH(double, price);
        QFETCH(QString, text);
        SendWorld f;
        f.installClients();
        f.choosePayment(PaymentTypeEnum(kind));
        ProductModel line = TicketFixture::cola();
        // With a quantity of 1 the basket total is exactly this price.
        line.price = price;
        f.addLine(line, 1);
        f.openLoading();

        QCOMPARE(failureOf(f.terminal().syncBasket()), text);
        // The leading space matches the start event of any of the four clients, and also CCV's
        // "ccv start failed", so even an attempt would be noticed.
        for (const QString& e : f.events) QVERIFY2(!e.contains(QLatin1String(" start")), qPrintable(e));
        QVERIFY(!f.saw(QStringLiteral("progress dialog")));
        QVERIFY(!f.fields().contains(QStringLiteral("registerTerminal")));
        QCOMPARE(GVariables::basketProvider().basket().size(), 1);
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Sync Basket")).size(), 1);
    }

    // The order is fixed when Pay is accepted: what changes in the basket and the choices
    // while the card sale runs reaches neither the ticket, nor the receipt, nor the record of
    // a charged order the point of sale did not close.
    void theTicketReceiptAndRecordCarryTheOrderAsPayAcceptedIt_data() {
        QTest::addColumn<bool>("closeRefused");
        QTest::newRow("ticket closed") << false;
        QTest::newRow("close refused") << true;
    }
    void theTicketReceiptAndRecordCarryTheOrderAsPayAcceptedIt() {
        QFETCH(bool, closeRefused);
        SendWorld f;
        f.installClients();
        // The refusal comes after the card was charged and the orders were added, which is the
        // case that has to leave a record for the staff.
        if (closeRefused)
            f.server.setFieldAnswer(QStringLiteral("closeTerminalTicket"), Json{{"errors", Json::array({Json{{"message", "Ticket is locked"}}})}});
        f.choosePayment(PaymentTypeEnum::dojo);
        f.addLine(TicketFixture::burger(), 1);
        f.openLoading();
        // As the progress dialog closes, the basket and the choices change under the sale.
        f.dialogs->afterClose = [&f] {
            // A copy of cola with another id and with both names changed, so that "Water" would
            // show up whichever name a document or the receipt prints.
            ProductModel water = TicketFixture::cola();
            water.id = 3;
            water.velmoName = QStringLiteral("Water");
            water.displayName = QStringLiteral("Water");
            f.addLine(water, 4);
            GVariables::settingProvider().setDeliveryType(QStringLiteral("Take Away"));
            f.choosePayment(PaymentTypeEnum::cash);
        };

        const QString failure = failureOf(f.terminal().syncBasket());

        // The late changes must not cause a failure by themselves; just the refused close does.
        QCOMPARE(failure.isEmpty(), !closeRefused);
        const QStringList added = f.documentsWith(QStringLiteral("addOrderToTerminalTicket"));
        QCOMPARE(added.size(), 1);
        // The point of sale gets the name "Burger" while the receipt below prints "Big Burger", so
        // each check looks for its own name.
        QVERIFY2(added.first().contains(QLatin1String("productName:\"Burger\"")), qPrintable(added.first()));
        // value(0) gives an empty text when there is no such document, so the check below fails
        // with a message instead of reading past the end.
        const QString marked = f.documentsWith(QStringLiteral("updateTerminalTicket")).value(0);
        // Both tags would differ if the late choices got through: the payment is now cash and the
        // delivery type "Take Away".
        QVERIFY2(marked.contains(QLatin1String("{tagName:\"PaymentType\", tag:\"Card\"}, {tagName:\"DeliveryType\", tag:\"Dine In\"}")),
                 qPrintable(marked));
        const QStringList pays = f.documentsWith(QStringLiteral("payTerminalTicket"));
        QCOMPARE(pays.size(), 1);
        QVERIFY2(pays.first().contains(QLatin1String("paymentTypeName:\"Dojo\"")), qPrintable(pays.first()));
        QTRY_COMPARE(f.printer.jobs().size(), 1);
        const QString receipt = f.printedJob(0).join(QLatin1Char('\n'));
        QVERIFY2(receipt.contains(QLatin1String("Big Burger")) && !receipt.contains(QLatin1String("Water")), qPrintable(receipt));
        const QList<LogModel> lost = f.log->eventsWithStage(QStringLiteral("Paid Order Not Sent"));
        // Checked before the record is read, because first() needs a list that is not empty.
        QCOMPARE(lost.size(), closeRefused ? 1 : 0);
        if (closeRefused) {
            const Json order = *lost.first().request;
            QCOMPARE(order["lines"].size(), size_t(1));
            QVERIFY(order["lines"][0]["product"] == Json("Burger"));
            QVERIFY(order["paymentType"] == Json("Dojo"));
            QVERIFY(order["deliveryType"] == Json("Dine In"));
            // The burger alone is 9.5; with the four waters at 2.00 it would be 17.5.
            QVERIFY(order["total"] == Json(9.5));
        }
    }

    // The record of a charged order that did not reach the point of sale carries the total
    // the customer saw, not the binary noise of a sum of prices.
    void thePaidOrderRecordCarriesTheShownTotal() {
        SendWorld f;
        f.installClients();
        f.server.setFieldAnswer(QStringLiteral("closeTerminalTicket"), Json{{"errors", Json::array({Json{{"message", "Ticket is locked"}}})}});
        f.choosePayment(PaymentTypeEnum::dojo);
        qint64 id = 40;
        for (double price : {1.15, 1.15, 2.15}) {
            ProductModel line = TicketFixture::cola();
            // Gives the ids 41, 42 and 43, so the two lines at 1.15 still differ.
            line.id = ++id;
            line.price = price;
            f.addLine(line, 1);
        }
        // Added in the same order as the lines, because the exact double depends on it: the sum
        // lands just below 4.45, at 4.449999999999999.
        QCOMPARE(GVariables::basketProvider().getTotalPrice(), 1.15 + 1.15 + 2.15);
        f.openLoading();

        QVERIFY(!failureOf(f.terminal().syncBasket()).isEmpty());
        const QList<LogModel> lost = f.log->eventsWithStage(QStringLiteral("Paid Order Not Sent"));
        QCOMPARE(lost.size(), 1);
        // Compared as text, since the written form is what shows whether the noise was removed.
        QCOMPARE(QString::fromStdString(lost.first().request->at("total").dump()), QStringLiteral("4.45"));
        QVERIFY2(lost.first().description.contains(QLatin1String(", 4.45: ")), qPrintable(lost.first().description));
        QVERIFY(lost.first().charge);
    }

    // A paid card sale whose ticket could not be written: the customer is told the payment was
    // received and gets the error receipt; the whole order is logged for the staff; a stalled
    // message server ends by its request time-out.
    void aPaidSaleWhoseTicketFailsIsReportedAndLogged_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("stall");
        QTest::addColumn<QString>("number");
        // The number tells how far the send came: a ticket whose close fails is already known as
        // 1004, while a failed registration leaves no number and gives ***.
        QTest::newRow("close stalls") << QStringLiteral("closeTerminalTicket") << true << QStringLiteral("1004");
        QTest::newRow("registration stalls") << QStringLiteral("registerTerminal") << true << QStringLiteral("***");
        QTest::newRow("close refused") << QStringLiteral("closeTerminalTicket") << false << QStringLiteral("1004");
    }
    void aPaidSaleWhoseTicketFailsIsReportedAndLogged() {
        QFETCH(QString, field);
        QFETCH(bool, stall);
        QFETCH(QString, number);
        SendWorld f;
        f.installClients();
        if (stall)
            f.server.setFieldFault(field, MessageServerDouble::Fault::Stall);
        else
            f.server.setFieldAnswer(field, Json{{"errors", Json::array({Json{{"message", "Ticket is locked"}}})}});
        // A stalled server never answers, so the request ends by this time-out; 300 ms keeps the
        // test short.
        GVariables::apiService().defaultTimeOut = std::chrono::milliseconds(300);
        bool loggedBeforePrint = false;
        // Looks at the log at the moment the job arrives, since afterwards the order of the two
        // could not be told. The fixture's context object ends the connection with the fixture.
        QObject::connect(&f.printer, &TcpPrinterDouble::jobReceived, &f.context, [&] {
            loggedBeforePrint = !f.log->eventsWithStage(QStringLiteral("Paid Order Not Sent")).isEmpty();
        });
        f.choosePayment(PaymentTypeEnum::worldlineTim);
        f.addLine(TicketFixture::burger(), 1);
        f.openLoading();

        QCOMPARE(failureOf(f.terminal().syncBasket()), kKitchen.arg(number));

        QTRY_COMPARE(f.printer.jobs().size(), 1);  // the error receipt, once
        QVERIFY(f.printedJob(0).join(QLatin1Char('\n')).contains(number));
        // The staff's record was sent before the receipt, which may wait for a person.
        QVERIFY(loggedBeforePrint);
        const QList<LogModel> lost = f.log->eventsWithStage(QStringLiteral("Paid Order Not Sent"));
        QCOMPARE(lost.size(), 1);
        QVERIFY(lost.first().error.has_value());
        // The record has to be enough to enter the order by hand, so product, portion and tags
        // with their quantities are checked one by one.
        const Json order = *lost.first().request;
        QVERIFY(order["paymentType"] == Json("Worldline"));
        QVERIFY(order["total"] == Json(9.5));
        QVERIFY(order["lines"][0]["product"] == Json("Burger"));
        QVERIFY(order["lines"][0]["portion"] == Json("Large"));
        QVERIFY(order["lines"][0]["orderTags"][0]["tag"] == Json("Mayo"));
        QVERIFY(order["lines"][0]["orderTags"][0]["quantity"] == Json(2));
        // The same order as a line that a person can read, beside the structured request.
        QVERIFY(lost.first().description.contains(QLatin1String("1 x Burger (Large; Mayo x2)")));
        // The next customer starts from a fresh payment state even though this send failed.
        QCOMPARE(GVariables::paymentProvider().status(), int(TransactionStatus::WaitingForCard));
    }

    void theTestTicketOpensAndClosesOrSkipsTheCloseWithoutId() {
        SendWorld f;
        QVERIFY(waitForTask(f.terminal().checkTerminalSettings(f.login())));
        QCOMPARE(f.fields(), (QStringList{"registerTerminal", "createTerminalTicket", "closeTerminalTicket"}));

        // A null registration leaves no id to close with. The ticket is still created, the close
        // is skipped and the check still succeeds.
        f.server.setFieldAnswer(QStringLiteral("registerTerminal"), Json{{"data", Json{{"registerTerminal", nullptr}}}});
        // Empties the shared list so that fields() covers the second run alone.
        f.events.clear();
        QVERIFY(waitForTask(f.terminal().checkTerminalSettings(f.login())));
        QCOMPARE(f.fields(), (QStringList{"registerTerminal", "createTerminalTicket"}));

        // The inner exception's message is preferred to the outer "x", and it is found although
        // the answer has status 500.
        f.server.setFieldAnswer(QStringLiteral("registerTerminal"),
                                Json{{"errors", Json::array({Json{{"message", "x"}, {"innerException", {{"Message", "User unknown"}}}}})}}, 500);
        QCOMPARE(failureOf(f.terminal().checkTerminalSettings(f.login())), QStringLiteral("User unknown"));
    }

    void aRefreshThatCannotBeSentClearsTheFlagAndIsLogged() {
        SendWorld f;
        // The connection is dropped instead of answered: the call returns false rather than
        // failing, and the cause goes into the log.
        f.server.setFieldFault(QStringLiteral("postTicketRefreshMessage"), MessageServerDouble::Fault::Drop);
        QVERIFY(!waitForTask(f.terminal().postTicketRefresh(f.login())));
        QVERIFY(!GVariables::settingProvider().terminalConnection());
        const QList<LogModel> failed = f.log->eventsWithStage(QStringLiteral("Post Ticket Refresh Error"));
        QCOMPARE(failed.size(), 1);
        // The logged request holds the whole query, so the entry shows what could not be sent.
        QCOMPARE(failed.first().request, std::optional<Json>(Json{{"query", "mutation {postTicketRefreshMessage(id:0)}"}}));
    }
};

KIOSK_TEST(BasketSendTest)
#include "tst_basketsend.moc"
