#include "TestMain.h"

#include <QProcess>
#include <QTest>

// The tests run on a build that reports memory errors, undefined behaviour and leaks; this
// checks that it still does at the build's optimisation level and with the options the test
// scripts set: a program with one deliberate fault each must end with the sanitizer's report.
class SanitizerCanaryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
#ifndef KIOSK_SANITIZED
        QSKIP("this build has no sanitizers");
#endif
    }

    void eachDeliberateFaultIsReported_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("report");
        QTest::newRow("use after free") << "use-after-free" << "ERROR: AddressSanitizer: heap-use-after-free";
        QTest::newRow("heap overflow") << "heap-buffer-overflow" << "ERROR: AddressSanitizer: heap-buffer-overflow";
        QTest::newRow("stack overflow") << "stack-buffer-overflow" << "ERROR: AddressSanitizer: stack-buffer-overflow";
        QTest::newRow("signed overflow") << "signed-integer-overflow" << "runtime error: signed integer overflow";
        QTest::newRow("index out of bounds") << "index-out-of-bounds" << "runtime error: index 4 out of bounds";
        QTest::newRow("leak") << "leak" << "ERROR: LeakSanitizer: detected memory leaks";
    }
    void eachDeliberateFaultIsReported() {
        QFETCH(QString, fault);
        QFETCH(QString, report);
        const Outcome outcome = run(fault);
        QVERIFY2(outcome.exitCode != 0, qPrintable(outcome.errors));
        QVERIFY2(outcome.errors.contains(report), qPrintable(outcome.errors));
    }

    // The same program without a fault ends cleanly, so a report above is the fault's own.
    void theProgramWithoutAFaultEndsCleanly() {
        const Outcome outcome = run(QStringLiteral("none"));
        QCOMPARE(outcome.exitCode, 0);
        QVERIFY2(!outcome.errors.contains(QLatin1String("Sanitizer")), qPrintable(outcome.errors));
        QVERIFY2(!outcome.errors.contains(QLatin1String("runtime error")), qPrintable(outcome.errors));
    }

private:
    struct Outcome {
        int exitCode = -1;
        QString errors;
    };
    static Outcome run(const QString& fault) {
        QProcess program;
        program.start(QStringLiteral(KIOSK_DELIBERATE_FAULTS_PROGRAM), {fault});
        // A report with its stack takes a moment under a loaded machine; the bound only stops a hang.
        if (!program.waitForFinished(120000)) {
            program.kill();
            program.waitForFinished();
            return {-1, QStringLiteral("the program did not end")};
        }
        return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
                QString::fromUtf8(program.readAllStandardError())};
    }
};

KIOSK_TEST(SanitizerCanaryTest)
#include "tst_sanitizer_canary.moc"
