/*
 * Checks the order in which sending a basket touches the dialogs, the settings flags, the basket,
 * the route stack and the log. The scripted terminal, the recording dialogs, the ordered log and
 * the Observer append to one string list, so a test can compare a single sequence. setUpKiosk()
 * must run before the terminal's answer is set, and the Observer is created after it, so that the
 * set-up's own changes stay out of the list.
 */
#include "InMemorySecureStorage.h"
#include "RecordingDialogService.h"
#include "TestWorld.h"
#include "util/WaitForTask.h"
#include "TestMain.h"
#include "core/GVariables.h"
#include "core/LogService.h"
#include "backend/TerminalService.h"
#include "state/BasketProvider.h"
#include "backend/BasketService.h"
#include "state/SettingProvider.h"
#include "util/AppError.h"
#include "core/SaleResult.h"
#include "state/Converter.h"

#include <QTest>
#include <chrono>
#include <qcoro/qcorotimer.h>

namespace {

// The point of sale: answers the scripted outcome a moment later, after marking the payment
// under way as the ticket refresh does; a failure as the sale tells it, in its shown text.
class ScriptedTerminal : public TerminalService {
public:
    explicit ScriptedTerminal(QStringList* events) : m_events(events) {}
    // The order passed in is ignored. A scripted failure wins over the answer, and without one the
    // answer decides between a closed ticket and a sale that wasn't charged.
    QCoro::Task<SaleResult> sell(SaleOrder) override {
        m_events->append(QStringLiteral("syncBasket"));
        GVariables::settingProvider().setIsOnPayment(true);
        QTimer later;
        later.start(std::chrono::milliseconds(1));
        // Suspends until the event loop fires the timer, so the send is really left waiting
        // between its first steps and its result.
        co_await later;
        if (failure) co_return SaleResult::notCharged(GVariables::converter().convertErrorText(*failure));
        // An absent result is not equal to true, so it ends as not charged, just like false.
        if (answer.result == true) co_return SaleResult::ticketClosed(answer.ticketNumber, std::nullopt);
        co_return SaleResult::notCharged();
    }
    SyncBasketStatusModel answer;
    std::optional<AppError> failure;

private:
    QStringList* m_events;
};

class OrderedLog : public LogService {
public:
    explicit OrderedLog(QStringList* events) : m_events(events) {}
    // Finishes without suspending, so the entry lands in the list at the very point where the send
    // logs. An event without an error leaves the text after the colon empty.
    QCoro::Task<void> sendLog(LogModel event) override {
        m_events->append(QStringLiteral("log %1: %2").arg(event.stage, event.error.value_or(QString())));
        co_return;
    }

private:
    QStringList* m_events;
};

// Writes each change of the send's flags, of the basket and of the stack into the events.
struct Observer {
    explicit Observer(QStringList* events) : events(events) {
        SettingProvider& s = GVariables::settingProvider();
        // One changed signal serves all the settings, so each flag is compared with its last seen
        // value. If one signal brings several changes, they are listed in the order of these
        // calls.
        QObject::connect(&s, &SettingProvider::changed, &context, [this, &s] {
            flag("stopCountDown", s.stopCountDown(), stop);
            flag("isOnPayment", s.isOnPayment(), onPayment);
            flag("inAdOrHome", s.inAdOrHome(), inAdOrHome);
        });
        QObject::connect(&GVariables::basketProvider(), &BasketProvider::changed, &context, [this] {
            this->events->append(QStringLiteral("basket %1 lines").arg(GVariables::basketProvider().count()));
        });
        QObject::connect(&GVariables::navigator(), &NavigationService::depthChanged, &context, [this] {
            this->events->append(QStringLiteral("depth %1").arg(GVariables::navigator().depth()));
        });
    }
    // Adds an event just when the value differs from the one remembered, so setting a flag to what
    // it already was leaves no trace.
    void flag(const char* name, bool now, bool& before) {
        if (now != before) events->append(QStringLiteral("%1 %2").arg(QLatin1String(name), now ? "on" : "off"));
        before = now;
    }
    QStringList* events;
    // The receiver of the connections above. They end when it is destroyed with the Observer, so
    // no lambda runs with a dead this.
    QObject context;
    // These have to match the settings at the start of a send: a wrong value would add a change
    // that never happened at the first signal.
    bool stop = false, onPayment = false, inAdOrHome = true;
};

ProductModel line() {
    ProductModel p;
    p.id = 1;
    p.currentPortionId = 2;
    p.price = 3.5;
    p.quantity = 2;
    return p;
}

}  // namespace

class BasketSendTest : public QObject {
    Q_OBJECT

    QStringList events;
    // Owned by GVariables once installed, so it may be used only until the next clear().
    ScriptedTerminal* terminal = nullptr;

    void setUpKiosk() {
        events.clear();
        // Drops the services of an earlier test first, so the doubles below go into an empty
        // registry.
        GVariables::clear();
        GVariables::install<DialogService>(std::make_unique<RecordingDialogService>(&events));
        GVariables::install<LogService>(std::make_unique<OrderedLog>(&events));
        auto scripted = std::make_unique<ScriptedTerminal>(&events);
        // The pointer is taken before ownership moves away, as the tests still have to script the
        // answer.
        terminal = scripted.get();
        GVariables::install<TerminalService>(std::move(scripted));
        GVariables::basketProvider().addItemToBasket(line());
        // The basket page makes the depth 1, so the loading dialog shows up as depth 2 in the
        // events.
        GVariables::navigator().open({QUrl(QStringLiteral("qrc:/test/basket"))});
    }

private Q_SLOTS:
    // Qt Test calls this after every test and data row, so no service lives on with a pointer into
    // the event list.
    void cleanup() { GVariables::clear(); }

    void aPaidSaleEmptiesTheBasketAndShowsTheOrderDone() {
        setUpKiosk();
        terminal->answer = {true, QStringLiteral("A-17")};
        Observer observer(&events);
        waitForTask(GVariables::basketService().syncBasketToApi());
        // The basket is emptied while the loading dialog is still up, and that dialog is gone
        // before the order is shown as done. isOnPayment goes off last, so the payment counts as
        // running until the order-done dialog has ended.
        QCOMPARE(events, (QStringList{"loading dialog", "depth 2", "stopCountDown on", "syncBasket", "isOnPayment on",
                                      "basket 0 lines", "stopCountDown off", "depth 1", "order done dialog",
                                      "isOnPayment off"}));
        QCOMPARE(GVariables::navigator().top()->source(), QUrl(QStringLiteral("qrc:/test/basket")));
    }

    // A result of false and no result at all must lead to the same events.
    void aDeclinedSaleKeepsTheBasket_data() {
        QTest::addColumn<bool>("answered");
        QTest::newRow("false") << true;
        QTest::newRow("absent") << false;
    }
    void aDeclinedSaleKeepsTheBasket() {
        QFETCH(bool, answered);
        setUpKiosk();
        terminal->answer = answered ? SyncBasketStatusModel{false, std::nullopt} : SyncBasketStatusModel{};
        Observer observer(&events);
        waitForTask(GVariables::basketService().syncBasketToApi());
        // The loading dialog closes and the flags go back, but there is no basket event and no
        // further dialog.
        QCOMPARE(events, (QStringList{"loading dialog", "depth 2", "stopCountDown on", "syncBasket", "isOnPayment on",
                                      "stopCountDown off", "depth 1", "isOnPayment off"}));
        QCOMPARE(GVariables::basketProvider().count(), 1);
        QCOMPARE(GVariables::navigator().depth(), 1);
    }

    void aFailedSendIsLoggedThenShownAndTheFlagsWaitForTheDialog() {
        setUpKiosk();
        // The error carries two texts. The inner exception's "Table 4 is closed" is the one logged
        // and shown, not the outer "Ticket refused".
        terminal->failure = AppError(Json::parse(R"({"errors": [{"message": "Ticket refused",
                                                                 "innerException": {"Message": "Table 4 is closed"}}]})"));
        Observer observer(&events);
        waitForTask(GVariables::basketService().syncBasketToApi());
        // The failure is logged while the loading dialog is still open. Then that dialog closes,
        // the countdown is released, and the error dialog brings the depth back to 2.
        const QStringList beforeClosing = {"loading dialog", "depth 2", "stopCountDown on", "syncBasket", "isOnPayment on",
                                           "log Sync Basket To Api: Table 4 is closed", "depth 1", "stopCountDown off",
                                           "error dialog: Table 4 is closed", "depth 2"};
        QCOMPARE(events, beforeClosing);
        // The send has returned although the error dialog is still open, and the payment flag
        // stays on until that dialog is closed.
        QVERIFY(GVariables::settingProvider().isOnPayment());
        QCOMPARE(GVariables::basketProvider().count(), 1);

        GVariables::navigator().pop();  // the customer closes the error dialog
        // Looks only at what was added after the dialog closed: the pop lowers the depth, and the
        // waiting rest of the flow then resets both flags.
        QCOMPARE(events.mid(beforeClosing.size()), (QStringList{"depth 1", "inAdOrHome off", "isOnPayment off"}));
        QCOMPARE(GVariables::basketProvider().count(), 1);
    }

    void withoutAPointOfSaleTheSendFailsClearly() {
        events.clear();
        TestWorld world;
        // No scripted terminal is installed here, so the sale goes to the service GVariables
        // supplies, which finds no connection in the empty storage.
        GVariables::install<DialogService>(std::make_unique<RecordingDialogService>(&events));
        GVariables::install<LogService>(std::make_unique<OrderedLog>(&events));
        world.withSecureStorage();  // no connection stored
        GVariables::navigator().open({QUrl(QStringLiteral("qrc:/test/basket"))});
        waitForTask(GVariables::basketService().syncBasketToApi());
        // Only the message matters here, so the list is searched rather than compared as a whole.
        QVERIFY(events.contains(QStringLiteral("error dialog: Terminal Information Not Found")));
        // A send that fails this early must still release the countdown.
        QVERIFY(!GVariables::settingProvider().stopCountDown());
    }
};

KIOSK_TEST(BasketSendTest)
#include "tst_basketsend.moc"
