#include "CheckoutWorld.h"
#include "InMemorySecureStorage.h"
#include "LogCollectorDouble.h"
#include "ScratchFolders.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"
#include "app/CollectorLogService.h"
#include "app/IdleCountdown.h"
#include "backend/AuthServices.h"
#include "core/LogService.h"
#include "core/SPService.h"
#include "state/BasketProvider.h"
#include "state/LanguageProvider.h"
#include "ui/TerminalConnectionCheck.h"

#include <QFuture>
#include <QPromise>
#include <qcoro/qcorofuture.h>

namespace {

// The keyring of a kiosk that stops answering: once stopped, reading the token fails as a
// keyring job that runs out of time does; a filing of the token waits while filings are held
// and fails once the keyring has stopped.
class KeyringThatStops : public InMemorySecureStorage {
public:
    bool holdTokenFilings = false;

    void stop() {
        m_stopped = true;
        for (const std::shared_ptr<QPromise<void>>& filing : std::exchange(m_heldFilings, {})) filing->finish();
    }
    void answerAgain() {
        m_stopped = false;
        holdTokenFilings = false;
    }
    int heldFilings() const { return int(m_heldFilings.size()); }

    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (m_stopped && key == tokenModelKey) throw AppError(QStringLiteral("The keyring did not answer in time (reading \"%1\")").arg(key));
        std::optional<QString> text = co_await InMemorySecureStorage::read(std::move(key));
        co_return text;
    }
    QCoro::Task<void> write(QString key, QString text) override {
        if (key == tokenModelKey && (holdTokenFilings || m_stopped)) {
            if (!m_stopped) {
                auto filing = std::make_shared<QPromise<void>>();
                filing->start();
                m_heldFilings.push_back(filing);
                QFuture<void> done = filing->future();
                co_await done;
            }
            throw AppError(QStringLiteral("The keyring did not answer in time (writing \"%1\")").arg(key));
        }
        co_await InMemorySecureStorage::write(std::move(key), std::move(text));
    }

private:
    bool m_stopped = false;
    std::vector<std::shared_ptr<QPromise<void>>> m_heldFilings;
};

// The kiosk's own log service, over the collector double, noting each stage it is given.
class NotedCollectorLog : public CollectorLogService {
public:
    QStringList logged;
    QCoro::Task<void> sendLog(LogModel event) override {
        logged << event.stage;
        co_await CollectorLogService::sendLog(std::move(event));
    }
};

}  // namespace

// A running sale holds against what else happens in the kiosk meanwhile: the idle countdown
// and a new customer's reset, the message-server check, a log collector that never answers,
// the kiosk ending while the ticket is written, a Dojo answer for another sale and a keyring
// that stops answering. Each sale still ends in its one outcome.
class RunningSaleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        ApplicationProvider::instance().registerAll();
        KioskScreens::registerTypes(&m_root);
    }

    // The old fault: the check's successful probe let go of the countdown the sale held, the
    // countdown ran out, and the reset took the basket and the progress dialog while the
    // terminal went on to charge the card: no ticket, nothing on record.
    void theIdleCountdownWaitsForTheSalesOutcome_data() { kinds(); }
    void theIdleCountdownWaitsForTheSalesOutcome() {
        QFETCH(int, kind);
        ScratchFolders folders;
        CheckoutWorld w;
        QVERIFY(w.window);
        giveRoom();
        waitForTask(GVariables::spService().init());
        QVERIFY(waitForTask(GVariables::spService().setUserAvailable()));
        GVariables::settingProvider().setInAdOrHome(false);  // the customer is ordering
        int resets = 0;
        resetTakesEverything(resets);
        holdAtTheTerminal(w, kind);

        IdleCountdown countdown;
        countdown.tickMs = 3'600'000;  // ticked by hand
        countdown.idleMinutes = [] { return 1; };
        countdown.restart();
        // The check and Pay in one turn: the probe's answer comes after Pay was accepted.
        TerminalConnectionCheck check;
        QCoro::Task<void> probe = check.checkStatus();
        QVERIFY(check.probing());
        w.pay();
        QTRY_VERIFY(probe.isReady());
        QVERIFY(GVariables::settingProvider().isConnectedToTerminal());
        QVERIFY2(waitUntilTheTerminalHasTheSale(w, kind),
                 qPrintable(CheckoutWorld::stack().join(QLatin1Char(',')) + QLatin1Char(' ') + CheckoutWorld::errorDialogText().value_or(QString()) +
                            QLatin1Char(' ') + w.stages().join(QLatin1Char(','))));

        const QStringList during = CheckoutWorld::stack();
        QVERIFY(during.contains(QStringLiteral("PaymentProgressDialog.qml")));
        for (int i = 0; i < 3 * 60; ++i) countdown.tick();
        QTest::qWait(20);
        QCOMPARE(resets, 0);
        QCOMPARE(CheckoutWorld::stack(), during);
        QCOMPARE(GVariables::basketProvider().basket().size(), 1);
        QVERIFY(GVariables::settingProvider().stopCountDown());
        QVERIFY(countdown.running());
        QCOMPARE(countdown.remainingSeconds(), 60);

        charge(w, kind);
        QTRY_VERIFY(w.sendDone);
        QVERIFY2(!CheckoutWorld::errorDialogText(), qPrintable(CheckoutWorld::errorDialogText().value_or(QString())));
        QCOMPARE(w.documentsWith(QStringLiteral("payTerminalTicket")).size(), 1);
        QCOMPARE(w.documentsWith(QStringLiteral("closeTerminalTicket")).size(), 1);
        QVERIFY(w.log->eventsWithStage(QStringLiteral("Paid Order Not Sent")).isEmpty());
        QTRY_COMPARE(w.receipts(), QList<bool>{false});
        // The order-done dialog's reset, once the outcome was shown; then the countdown runs again.
        QTRY_COMPARE(resets, 1);
        QVERIFY(GVariables::basketProvider().basket().isEmpty());
        QVERIFY(!GVariables::settingProvider().stopCountDown());
    }

    // A reset asked for directly while the sale waits on the terminal or while its ticket is
    // written: refused and logged, the basket and the pages as they were; the sale ends as a
    // closed ticket, and only its own order-done dialog resets the kiosk.
    void aResetDuringTheSaleIsRefused_data() {
        QTest::addColumn<bool>("card");
        QTest::addColumn<bool>("inTicketStep");
        QTest::newRow("card, waiting on the terminal") << true << false;
        QTest::newRow("card, writing the ticket") << true << true;
        QTest::newRow("cash, writing the ticket") << false << true;
    }
    void aResetDuringTheSaleIsRefused() {
        QFETCH(bool, card);
        QFETCH(bool, inTicketStep);
        CheckoutWorld w;
        QVERIFY(w.window);
        giveRoom();
        int resets = 0;
        resetTakesEverything(resets);
        if (card) {
            useCcv(w);
            w.ccvClient->saleTimeout = std::chrono::milliseconds(300'000);
            if (!inTicketStep) w.ccv.setBehaviour(QStringLiteral("CardPayment"), CcvTerminalSimulator::Behaviour::Silent);
        } else {
            w.choosePayment(PaymentTypeEnum::cash);
        }
        if (inTicketStep) {
            // The ticket step waits on the customer's receipt choice.
            w.askReceiptChoice(true);
            w.answerReceiptChoice = false;
        }
        w.pay();
        if (inTicketStep) {
            QTRY_VERIFY(GVariables::navigator().top() &&
                        GVariables::navigator().top()->source().fileName() == QLatin1String("ReceiptSendDialog.qml"));
        } else {
            QTRY_VERIFY(w.ccv.heldRequests(QStringLiteral("CardPayment")) == 1);
        }
        const QStringList during = CheckoutWorld::stack();

        waitForTask(NewCustomer::prepare(true));
        QCOMPARE(resets, 0);
        QCOMPARE(CheckoutWorld::stack(), during);
        QCOMPARE(GVariables::basketProvider().basket().size(), 1);
        QCOMPARE(w.log->eventsWithStage(QStringLiteral("Prepare For New Customer Refused")).size(), 1);

        if (inTicketStep)
            GVariables::navigator().top()->trigger(QStringLiteral("send"));
        else
            QVERIFY(w.ccv.answerHeld(QStringLiteral("CardPayment"), QStringLiteral("Success")));
        QTRY_VERIFY(w.sendDone);
        QVERIFY2(!CheckoutWorld::errorDialogText(), qPrintable(CheckoutWorld::errorDialogText().value_or(QString())));
        QCOMPARE(w.documentsWith(QStringLiteral("closeTerminalTicket")).size(), 1);
        QTRY_COMPARE(resets, 1);
        QVERIFY(GVariables::basketProvider().basket().isEmpty());
        QCOMPARE(w.log->eventsWithStage(QStringLiteral("Prepare For New Customer Refused")).size(), 1);
    }

    // The old fault: the kiosk ended while the ticket step waited on the message server; the
    // flow resumed over freed services (a heap-use-after-free under ASan), and over services
    // the registry built again it reached the printer. Now it unwinds while the registry is
    // cleared and builds nothing again.
    void theKioskEndingWhileTheTicketIsWrittenTouchesNothingAfter_data() {
        QTest::addColumn<bool>("card");
        QTest::newRow("cash") << false;
        QTest::newRow("ccv, charged") << true;
    }
    void theKioskEndingWhileTheTicketIsWrittenTouchesNothingAfter() {
        QFETCH(bool, card);
        CheckoutWorld w;
        QVERIFY(w.window);
        giveRoom();
        if (card)
            useCcv(w);
        else
            w.choosePayment(PaymentTypeEnum::cash);
        // The point of sale takes the line and never answers.
        GVariables::apiService().defaultTimeOut = std::chrono::milliseconds(120'000);
        w.server.setFieldFault(QStringLiteral("addOrderToTerminalTicket"), MessageServerDouble::Fault::Stall);
        w.pay();
        QTRY_VERIFY(w.documentsWith(QStringLiteral("addOrderToTerminalTicket")).size() == 1);
        QVERIFY(!w.send->isReady());

        w.engine.reset();
        GVariables::clear();
        QTRY_VERIFY(w.send->isReady());
        QVERIFY(!w.sendDone);  // ended, not completed
        const QStringList built = builtAgain();
        QVERIFY2(built.isEmpty(), qPrintable(built.join(QLatin1String(", "))));
        QTest::qWait(50);
        QVERIFY(builtAgain().isEmpty());
        QVERIFY(w.printer.jobs().isEmpty());
        QVERIFY(w.documentsWith(QStringLiteral("closeTerminalTicket")).isEmpty());
    }

    // The old fault: every step of the sale waited for its log event's post, and a collector
    // that took the connection and never answered held the customer for the post's bound at
    // each: a minute to the progress dialog, five for the sale. Now a step goes on once its
    // event is in the outbox; the collector gets every event, in order, once it answers.
    void aCollectorThatNeverAnswersHoldsNoStepOfTheSale() {
        ScratchFolders folders;
        LogCollectorDouble collector;
        QVERIFY(collector.listen());
        collector.silent = true;
        CheckoutWorld w;
        QVERIFY(w.window);
        giveRoom();
        // The kiosk's own service with its own bounds; w.log is gone from here on.
        auto log = std::make_unique<NotedCollectorLog>();
        log->collectorHost = collector.host();
        log->collectorPort = collector.port();
        QVERIFY(log->timeout >= std::chrono::seconds(5));
        NotedCollectorLog* kept = log.get();
        GVariables::install<LogService>(std::move(log));
        waitForTask(GVariables::spService().init());
        useCcv(w);

        w.pay();
        // Far below what the collector's bound cost the steps before the dialog (a minute).
        QTRY_VERIFY(CheckoutWorld::stack().contains(QStringLiteral("PaymentProgressDialog.qml")));
        QTRY_VERIFY(w.sendDone);
        QVERIFY2(!CheckoutWorld::errorDialogText(), qPrintable(CheckoutWorld::errorDialogText().value_or(QString())));
        QCOMPARE(w.documentsWith(QStringLiteral("closeTerminalTicket")).size(), 1);
        QTRY_COMPARE(w.receipts(), QList<bool>{false});
        QVERIFY(collector.events.isEmpty());
        QVERIFY(kept->logged.contains(QStringLiteral("CCV Card Service Response")));
        QVERIFY(kept->waiting() >= kept->logged.size());

        // The collector answers again: what it held first, then the rest, in order.
        collector.silent = false;
        collector.releaseHeld();
        waitForTask(kept->sendWaiting());
        QTRY_VERIFY_WITH_TIMEOUT(kept->waiting() == 0, 120000);
        QStringList delivered;
        for (const QByteArray& e : collector.events) {
            const std::string stage = Json::parse(e.toStdString()).value("Stage", std::string());
            if (stage != "Send Log Error") delivered << QString::fromStdString(stage);
        }
        QCOMPARE(delivered, kept->logged);
    }

    // The old fault: the Dojo client settled on whatever result a poll answer carried, also
    // one for another request: another sale's success closed this declined one as paid.
    void aDojoAnswerForAnotherSaleDecidesNothing() {
        CheckoutWorld w;
        QVERIFY(w.window);
        giveRoom();
        w.useDojo();
        w.dojoClient->requestTimeOut = std::chrono::milliseconds(60'000);
        using Step = DojoTerminalServiceDouble::Step;
        Step foreign{{QStringLiteral("APPROVED")}, QStringLiteral("SUCCESSFUL"), {}};
        foreign.answeredFor = QStringLiteral("req-of-another-sale");
        w.dojo.saleScript = {Step{{QStringLiteral("PRESENT_CARD")}, {}, {}}, foreign, foreign,
                             Step{{QStringLiteral("DECLINED")}, QStringLiteral("DECLINED"), {}}};
        w.pay();
        QTRY_VERIFY(w.sendDone);
        if (CheckoutWorld::errorDialogText()) CheckoutWorld::closeErrorDialog();

        QVERIFY(w.documentsWith(QStringLiteral("payTerminalTicket")).isEmpty());
        QVERIFY(w.documentsWith(QStringLiteral("closeTerminalTicket")).isEmpty());
        QVERIFY(w.log->eventsWithStage(QStringLiteral("Paid Order Not Sent")).isEmpty());
        QCOMPARE(GVariables::basketProvider().basket().size(), 1);
        QCOMPARE(w.newCustomers, 0);
        // Each foreign answer is on record, with the charge it reports under its own request.
        const QList<LogModel> foreignAnswers = w.log->eventsWithStage(QStringLiteral("Dojo Foreign Answer"));
        QCOMPARE(foreignAnswers.size(), 2);
        for (const LogModel& e : foreignAnswers) {
            QVERIFY(e.charge);
            QVERIFY2(e.error && e.error->contains(QLatin1String("req-of-another-sale")), qPrintable(e.error.value_or(QString())));
        }
    }

    // The old fault: the token reloaded for the sale was filed behind it, and read back from the
    // keyring when the ticket was written, after the card was charged; a keyring that stopped
    // answering meanwhile made a charged order a paid order not sent. Now the sale uses the
    // token granted to it, from memory; the failed filing is logged, and the next reload files
    // its token.
    void aKeyringThatStopsAfterTheReloadDoesNotStopTheSale() {
        CheckoutWorld w;
        QVERIFY(w.window);
        giveRoom();
        auto keyring = std::make_unique<KeyringThatStops>();
        keyring->records = w.secure->records;
        KeyringThatStops* stops = keyring.get();
        GVariables::install<SecureStorage>(std::move(keyring));
        w.secure = stops;
        useCcv(w);
        w.ccv.setBehaviour(QStringLiteral("CardPayment"), CcvTerminalSimulator::Behaviour::Silent);
        w.ccvClient->saleTimeout = std::chrono::milliseconds(300'000);
        stops->holdTokenFilings = true;

        w.pay();
        QTRY_VERIFY(w.ccv.heldRequests(QStringLiteral("CardPayment")) == 1);
        QCOMPARE(stops->heldFilings(), 1);
        const QString granted = w.server.issuedTokens.last();
        stops->stop();
        QTRY_COMPARE(w.log->eventsWithStage(QStringLiteral("Store Token")).size(), 1);
        QVERIFY(w.log->eventsWithStage(QStringLiteral("Store Token")).first().error->contains(QLatin1String("did not answer in time")));
        QVERIFY(w.ccv.answerHeld(QStringLiteral("CardPayment"), QStringLiteral("Success")));
        QTRY_VERIFY(w.sendDone);
        QVERIFY2(!CheckoutWorld::errorDialogText(), qPrintable(CheckoutWorld::errorDialogText().value_or(QString())));
        QCOMPARE(w.documentsWith(QStringLiteral("closeTerminalTicket")).size(), 1);
        QVERIFY(w.log->eventsWithStage(QStringLiteral("Paid Order Not Sent")).isEmpty());
        QVERIFY(w.storedAccessToken() != granted);

        // The keyring answers again: the next sale's reload files its token.
        stops->answerAgain();
        w.ccv.setBehaviour(QStringLiteral("CardPayment"), CcvTerminalSimulator::Behaviour::Answer);
        CheckoutWorld::addLine(CheckoutWorld::cola(), 1);
        w.sendDone = false;
        w.pay();
        QTRY_VERIFY(w.sendDone);
        QCOMPARE(w.documentsWith(QStringLiteral("closeTerminalTicket")).size(), 2);
        QTRY_COMPARE(w.storedAccessToken(), std::optional<QString>(w.server.issuedTokens.last()));
        QVERIFY(w.server.issuedTokens.last() != granted);
    }

private:
    static void kinds() {
        QTest::addColumn<int>("kind");
        QTest::newRow("ccv") << int(PaymentTypeEnum::ccv);
        QTest::newRow("dojo") << int(PaymentTypeEnum::dojo);
        QTest::newRow("ingenico") << int(PaymentTypeEnum::ingenico);
        QTest::newRow("worldline") << int(PaymentTypeEnum::worldlineTim);
    }

    // The point of sale's answers given room on a loaded machine: its double answers at once,
    // but the first sale of a run builds its dialogs meanwhile.
    static void giveRoom() { GVariables::apiService().defaultTimeOut = std::chrono::milliseconds(TestWait::boundMs); }

    // The CCV terminal, its connection given room: the first sale builds the progress dialog
    // while the connection is opened, which a loaded machine may take seconds over.
    static void useCcv(CheckoutWorld& w) {
        w.useCcv();
        w.ccvClient->connectTimeout = std::chrono::milliseconds(TestWait::boundMs);
    }

    // The kiosk's reset as it acts: the basket emptied and the attract screen the only page.
    static void resetTakesEverything(int& resets) {
        NewCustomer::setPreparer([&resets](bool pop) -> QCoro::Task<void> {
            ++resets;
            co_await GVariables::basketService().clearBasket();
            NavigationService& nav = GVariables::navigator();
            if (pop) nav.pop();
            nav.openAndRemoveOthers(KioskScreens::attractScreen());
        });
    }

    // The terminal takes the sale and waits for the card.
    static void holdAtTheTerminal(CheckoutWorld& w, int kind) {
        switch (PaymentTypeEnum(kind)) {
        case PaymentTypeEnum::ccv:
            useCcv(w);
            w.ccv.setBehaviour(QStringLiteral("CardPayment"), CcvTerminalSimulator::Behaviour::Silent);
            w.ccvClient->saleTimeout = std::chrono::milliseconds(300'000);
            break;
        case PaymentTypeEnum::dojo:
            w.useDojo();
            w.dojoClient->requestTimeOut = std::chrono::milliseconds(60'000);
            w.dojo.saleScript = {{{QStringLiteral("PRESENT_CARD")}, {}, {}}};
            w.dojoClient->outcomeTimeout = std::chrono::milliseconds(300'000);
            break;
        case PaymentTypeEnum::ingenico:
            w.useIngenico();
            w.ingenicoClient->connectTimeout = std::chrono::milliseconds(60'000);
            w.bridge.reaction = IngenicoBridgeDouble::Reaction::Silence;
            w.ingenicoClient->answerTimeout = std::chrono::milliseconds(300'000);
            break;
        case PaymentTypeEnum::worldlineTim:
            w.useWorldline();
            w.worldlineClient->connectTimeout = std::chrono::milliseconds(60'000);
            w.gateway.saleReaction = TimGatewayDouble::Reaction::Silence;
            w.worldlineClient->saleTimeout = std::chrono::milliseconds(300'000);
            break;
        case PaymentTypeEnum::cash: break;
        }
    }
    static bool waitUntilTheTerminalHasTheSale(CheckoutWorld& w, int kind) {
        switch (PaymentTypeEnum(kind)) {
        case PaymentTypeEnum::ccv: return QTest::qWaitFor([&] { return w.ccv.heldRequests(QStringLiteral("CardPayment")) == 1; }, TestWait::boundMs);
        case PaymentTypeEnum::dojo: return QTest::qWaitFor([&] { return w.dojo.sales.size() == 1 && w.dojo.sales.first().polls > 0; }, TestWait::boundMs);
        case PaymentTypeEnum::ingenico:
            return QTest::qWaitFor([&] { return w.bridge.payments() == 1 && w.ingenicoClient->waitingForAnswer(); }, TestWait::boundMs);
        case PaymentTypeEnum::worldlineTim: return QTest::qWaitFor([&] { return w.gateway.messages().size() == 1; }, TestWait::boundMs);
        case PaymentTypeEnum::cash: break;
        }
        return false;
    }
    // The customer's card is charged.
    static void charge(CheckoutWorld& w, int kind) {
        switch (PaymentTypeEnum(kind)) {
        case PaymentTypeEnum::ccv: QVERIFY(w.ccv.answerHeld(QStringLiteral("CardPayment"), QStringLiteral("Success"))); break;
        case PaymentTypeEnum::dojo:
            w.dojo.sales.first().steps.append({{QStringLiteral("APPROVED")}, QStringLiteral("SUCCESSFUL"), {}});
            break;
        case PaymentTypeEnum::ingenico: QVERIFY(w.bridge.send(QByteArrayLiteral("999*"))); break;
        case PaymentTypeEnum::worldlineTim: QVERIFY(w.gateway.send(QByteArrayLiteral("status;success"))); break;
        case PaymentTypeEnum::cash: break;
        }
    }

    // The services of the registry that exist again after it was cleared.
    static QStringList builtAgain() {
        QStringList built;
        if (GVariables::exists<LogService>()) built << QStringLiteral("log");
        if (GVariables::exists<PrinterService>()) built << QStringLiteral("printer");
        if (GVariables::exists<DialogService>()) built << QStringLiteral("dialogs");
        if (GVariables::exists<NavigationService>()) built << QStringLiteral("navigation");
        if (GVariables::exists<ApiService>()) built << QStringLiteral("requests");
        if (GVariables::exists<TerminalService>()) built << QStringLiteral("terminal service");
        if (GVariables::exists<SettingProvider>()) built << QStringLiteral("settings");
        if (GVariables::exists<BasketService>()) built << QStringLiteral("basket send");
        if (GVariables::exists<BasketProvider>()) built << QStringLiteral("basket");
        if (GVariables::exists<SecureStorage>()) built << QStringLiteral("secure records");
        if (GVariables::exists<LanguageProvider>()) built << QStringLiteral("languages");
        if (GVariables::exists<PaymentProvider>()) built << QStringLiteral("payment state");
        if (GVariables::exists<RequestConstants>()) built << QStringLiteral("documents");
        if (GVariables::exists<AuthServices>()) built << QStringLiteral("tokens");
        return built;
    }

    WindowsMain m_root;
};

KIOSK_TEST(RunningSaleTest)
#include "tst_runningsale.moc"
