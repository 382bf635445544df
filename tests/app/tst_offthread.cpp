#include "TestMain.h"
#include "util/OffThread.h"
#include "util/WaitForTask.h"

#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>
#include <stdexcept>

class OffThreadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The work runs on a pool thread; its result, or what it threw, comes back on the caller's.
    void theResultOrTheFailureComesBackOnTheCallersThread() {
        QThread* caller = QThread::currentThread();
        QThread* ranOn = nullptr;
        QThread* resumedOn = nullptr;
        auto run = [&]() -> QCoro::Task<void> {
            std::function<QThread*()> where = [] { return QThread::currentThread(); };
            ranOn = co_await offThread(std::move(where));
            resumedOn = QThread::currentThread();
        };
        waitForTask(run());
        QVERIFY(ranOn && ranOn != caller);
        QCOMPARE(resumedOn, caller);

        std::function<int()> failing = []() -> int { throw std::runtime_error("no picture"); };
        QString failure;
        try {
            waitForTask(offThread(std::move(failing)));
        } catch (const std::runtime_error& e) {
            failure = QString::fromUtf8(e.what());
        }
        QCOMPARE(failure, QStringLiteral("no picture"));
    }

    // Started work goes on to its end when nobody reads its future.
    void workWhoseFutureIsDroppedStillEnds() {
        auto ended = std::make_shared<std::atomic<bool>>(false);
        std::function<int()> work = [ended] {
            QThread::msleep(20);  // most likely still running when its future goes
            ended->store(true);
            return 1;
        };
        startOffThread(std::move(work));
        QTRY_VERIFY(ended->load());
    }
};

KIOSK_TEST(OffThreadTest)
#include "tst_offthread.moc"
