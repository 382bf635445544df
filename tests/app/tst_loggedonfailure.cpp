/*
 * Checks the guards put around a step of a flow: loggedOnFailure, rethrowAfter and caughtFailure.
 * Small coroutines that suspend for a millisecond before they answer or throw stand in for the
 * steps, so a guard has to hold across a suspension and not just around a call. waitForTask drives
 * each guarded task to its end, and two helpers turn the exception that comes out into a value to
 * compare. What was logged is read from a recording log service, which has to be in place before
 * the guarded step runs.
 */
#include "RecordingLogService.h"
#include "TestWorld.h"
#include "TestMain.h"
#include "core/GVariables.h"
#include "core/LogService.h"
#include "core/LoggedOnFailure.h"
#include "util/AppError.h"
#include "util/KioskEnding.h"
#include "util/WaitForTask.h"

#include <QTest>
#include <functional>
#include <qcoro/qcorotimer.h>

namespace {

// A failure of its own type: the guards must pass on the very error, not a copy of its text.
struct PeerGone : AppError {
    using AppError::AppError;
};

QCoro::Task<int> answerLater(int value) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    co_return value;
}

// The text is taken by value because the coroutine reads it after suspending, when a caller's
// temporary would be gone.
QCoro::Task<int> failLater(QString text) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw PeerGone(text);
}

QCoro::Task<int> endLater() {
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw KioskEnding();
}

// False means the task ended normally, for instance because a guard kept the KioskEnding to
// itself; an exception of another type passes through to the caller.
template <typename T>
bool endsTheKiosk(QCoro::Task<T> task) {
    try {
        waitForTask(std::move(task));
    } catch (const KioskEnding&) {
        return true;
    }
    return false;
}

class ThrowingLogService : public LogService {
public:
    QCoro::Task<void> sendLog(LogModel) override {
        throw AppError(QStringLiteral("collector unreachable"));
        // Never reached, but it makes the function a coroutine: without it the error would leave
        // the call itself instead of being carried by the returned task.
        co_return;
    }
};

struct Recording {
    TestWorld world;
    RecordingLogService* log = nullptr;
    Recording() { log = &world.withLog().log(); }
};

// The text of the PeerGone the task fails with; empty when it succeeds or fails otherwise.
template <typename T>
QString peerGoneText(QCoro::Task<T> task) {
    try {
        waitForTask(std::move(task));
    } catch (const PeerGone& e) {
        // Catching by the derived type is part of the check: a guard that threw a plain AppError
        // with the same text would not land here.
        return e.text();
    }
    return {};
}

}  // namespace

class LoggedOnFailureTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every kind of step: a task, a callable returning a task (suspending before it fails),
    // and a plain callable that throws at once.
    void aFailingStepIsLoggedOnceAndFailsWithItsOwnError_data() {
        QTest::addColumn<std::function<QCoro::Task<int>(QString)>>("guarded");
        QTest::newRow("task") << std::function<QCoro::Task<int>(QString)>(
            [](QString stage) { return loggedOnFailure(std::move(stage), failLater(QStringLiteral("gone"))); });
        QTest::newRow("lambda coroutine") << std::function<QCoro::Task<int>(QString)>([](QString stage) {
            return loggedOnFailure(std::move(stage), []() -> QCoro::Task<int> {
                // The first await succeeds, so the failure comes from the middle of a step that
                // has already suspended and resumed.
                const int first = co_await answerLater(1);
                co_return first + co_await failLater(QStringLiteral("gone"));
            });
        });
        QTest::newRow("plain callable") << std::function<QCoro::Task<int>(QString)>([](QString stage) {
            // The return type is spelled out because a body that only throws would deduce void,
            // and the column needs a task of int.
            return loggedOnFailure(std::move(stage), []() -> int { throw PeerGone(QStringLiteral("gone")); });
        });
    }

    void aFailingStepIsLoggedOnceAndFailsWithItsOwnError() {
        QFETCH(std::function<QCoro::Task<int>(QString)>, guarded);
        Recording recording;
        QCOMPARE(peerGoneText(guarded(QStringLiteral("Some Step"))), QStringLiteral("gone"));
        // A mismatch here leaves the test, so constFirst below is never called on an empty list.
        QCOMPARE(recording.log->events.size(), 1);
        const LogModel& event = recording.log->events.constFirst();
        QCOMPARE(event.stage, QStringLiteral("Some Step"));
        QCOMPARE(event.error, std::optional<QString>(QStringLiteral("gone")));
        QVERIFY(event.description.isEmpty() && !event.request && !event.response && !event.charge);
    }

    void aSucceedingStepGivesItsValueAndLogsNothing() {
        Recording recording;
        QCOMPARE(waitForTask(loggedOnFailure(QStringLiteral("Some Step"), answerLater(7))), 7);
        int calls = 0;
        // The closure's reference captures are read after the step has suspended.
        QCOMPARE(waitForTask(loggedOnFailure(QStringLiteral("Some Step"), [&calls]() -> QCoro::Task<int> {
                     co_await QCoro::sleepFor(std::chrono::milliseconds(1));
                     // The value doubles as a run count: one run gives 1, while a second run would
                     // leave calls at 2.
                     co_return ++calls;
                 })),
                 1);
        bool ran = false;
        waitForTask(loggedOnFailure(QStringLiteral("Some Step"), [&ran] { ran = true; }));
        QVERIFY(ran);
        QVERIFY(recording.log->events.isEmpty());
    }

    void aLogThatFailsItselfNeverHidesTheStepsError() {
        TestWorld world;
        GVariables::install<LogService>(std::make_unique<ThrowingLogService>());
        // Two errors arise here, "gone" from the step and "collector unreachable" from the log;
        // the latter is no PeerGone, so it could not yield the expected text.
        QCOMPARE(peerGoneText(loggedOnFailure(QStringLiteral("Some Step"), failLater(QStringLiteral("gone")))), QStringLiteral("gone"));
    }

    void theCleanUpRunsOnlyOnFailureAndBeforeTheErrorGoesOn() {
        Recording recording;
        QStringList order;
        auto cleanUp = [&order](std::exception_ptr failure) { order << QStringLiteral("clean up: ") + AppError::textOf(failure); };
        auto awaitedCleanUp = [&order](std::exception_ptr failure) -> QCoro::Task<void> {
            // Suspending before the entry is written shows that the clean-up is awaited: the error
            // may reach the caller only once "awaited clean up: two" is in the list.
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            order << QStringLiteral("awaited clean up: ") + AppError::textOf(failure);
        };
        QCOMPARE(waitForTask(rethrowAfter(answerLater(3), cleanUp)), 3);
        QVERIFY(order.isEmpty());
        QCOMPARE(peerGoneText(rethrowAfter(failLater(QStringLiteral("one")), cleanUp)), QStringLiteral("one"));
        QCOMPARE(peerGoneText(rethrowAfter(failLater(QStringLiteral("two")), awaitedCleanUp)), QStringLiteral("two"));
        QCOMPARE(order, (QStringList{QStringLiteral("clean up: one"), QStringLiteral("awaited clean up: two")}));
        QVERIFY(recording.log->events.isEmpty());
    }

    // A flow unwinding because the kiosk ends is no failure: no guard handles or logs it, so
    // nothing is awaited on the way out.
    void theKiosksEndPassesEveryGuardUntouched() {
        Recording recording;
        int cleanUps = 0;
        auto cleanUp = [&cleanUps](std::exception_ptr) { ++cleanUps; };
        QVERIFY(endsTheKiosk(rethrowAfter(endLater(), cleanUp)));
        QVERIFY(endsTheKiosk(loggedOnFailure(QStringLiteral("Some Step"), endLater())));
        // caughtFailure normally returns what was thrown as a value, so here the ending has to
        // come out as an exception, both from a coroutine and from a plain callable.
        QVERIFY(endsTheKiosk(caughtFailure([]() -> QCoro::Task<void> { co_await endLater(); })));
        QVERIFY(endsTheKiosk(caughtFailure([] { throw KioskEnding(); })));
        QCOMPARE(cleanUps, 0);
        QVERIFY(recording.log->events.isEmpty());
    }

    void aCaughtFailureIsHandedBackNotThrown() {
        // A null exception_ptr stands for success; the step's own value, 1 here, is discarded.
        const std::exception_ptr none = waitForTask(caughtFailure([]() -> QCoro::Task<void> { co_await answerLater(1); }));
        QVERIFY(!none);
        const std::exception_ptr later = waitForTask(caughtFailure([]() -> QCoro::Task<void> { co_await failLater(QStringLiteral("gone")); }));
        QCOMPARE(AppError::textOf(later), QStringLiteral("gone"));
        const std::exception_ptr atOnce = waitForTask(caughtFailure([] { throw AppError(QStringLiteral("at once")); }));
        QCOMPARE(AppError::textOf(atOnce), QStringLiteral("at once"));
    }
};

KIOSK_TEST(LoggedOnFailureTest)
#include "tst_loggedonfailure.moc"
