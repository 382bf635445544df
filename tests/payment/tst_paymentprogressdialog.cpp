/*
 * Loads the real main window offscreen and checks what the payment dialog draws and how it answers
 * clicks. init builds a fresh engine and window with the splash screen as base page; a test opens
 * the dialog as a coroutine, changes the sale through the payment provider, and finds items by
 * objectName. Drawing can follow a change with a delay, so the first check after one uses a QTRY
 * form, and click waits for a settled screen before it takes a position.
 */
#include "TestWorld.h"
#include "SettledScreen.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "app/RootView.h"
#include "state/PaymentProvider.h"
#include "state/SettingProvider.h"
#include "ui/DialogService.h"
#include "ui/KioskScreens.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

// Walks the visual tree depth first, parent before children, so several items of one name come in
// the order of their siblings, as steps one to three do. Hidden items are found too; visibility is
// checked apart.
QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> found;
    if (root->objectName() == name) found.append(root);
    for (QQuickItem* child : root->childItems()) found += itemsNamed(child, name);
    return found;
}

struct DialogRun {
    bool done = false;
    std::optional<bool> result;
};

// The dialog is open when this returns; run is written only once it closes, so it must live as
// long as the task is waiting.
QCoro::Task<void> openDialog(std::function<void()> onCancel, DialogRun* run) {
    run->result = co_await GVariables::dialogService().getPaymentProgressDialog(std::move(onCancel));
    run->done = true;
}

void click(QQuickWindow* window, QQuickItem* item) {
    // An item still moving would be missed, as the centre is worked out from its place now. When
    // this check fails, only the helper returns and the test goes on.
    QVERIFY(waitForSettledScreen());
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

}  // namespace

// The payment progress dialog drawn by the real root window offscreen, driven by objectName.
class PaymentProgressDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // The types have to be registered before the first engine loads Main.qml, and this is done
        // once for all tests.
        ApplicationProvider::instance().registerAll();
        KioskScreens::registerTypes(&m_root);
    }

    void init() {
        // The world is set up before the engine, and cleanup takes them down the other way round,
        // so the QML is gone before the world is.
        m_guard.emplace();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->load(KioskScreens::qml(QStringLiteral("Main.qml")));
        QCOMPARE(m_engine->rootObjects().size(), 1);
        m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        m_window->resize(1080, 1920);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // The page under the dialog, so that a closed dialog leaves depth 1.
        GVariables::navigator().open(KioskScreens::splashScreen());
    }
    void cleanup() {
        m_engine.reset();
        m_guard.reset();
    }

    void theStepsTheButtonAndTheCloseIconWhileTheSaleRuns() {
        int cancels = 0;
        DialogRun run;
        auto dialog = openDialog([&] { ++cancels; }, &run);
        QTRY_COMPARE(items("paymentProgressPanel").size(), 1);
        QVERIFY(items("paymentProgressPanel").constFirst()->isVisible());
        QVERIFY(!items("paymentFailureBox").constFirst()->isVisible());
        QCOMPARE(texts("stepLabel"), (QStringList{"Adım-1", "Adım-2", "Adım-3"}));
        QCOMPARE(texts("stepTitle"), (QStringList{"Reading Credit Card", "In Progress", "Your Payment Has Been Successfully Received"}));
        QCOMPARE(stepColours(), (QList<QColor>{QColor("#43a047"), QColor("#9e9e9e"), QColor("#9e9e9e")}));
        QCOMPARE(items("stepConnector").size(), 3);
        // Each step has a connector, but three steps have only two gaps, so one stays hidden.
        QCOMPARE(visibleCount("stepConnector"), 2);
        QVERIFY(items("orderNumberBox").constFirst()->property("value").toString() == QStringLiteral("***"));

        // A new in-progress text is shown at once; every title column follows the longest text.
        GVariables::paymentProvider().setStatus(2);
        GVariables::paymentProvider().changeInProgressText(QStringLiteral("Please present your card to the terminal, thank you"));
        QTRY_COMPARE(texts("stepTitle").value(1), QStringLiteral("Please present your card to the terminal, thank you"));
        QCOMPARE(stepColours().value(1), QColor("#43a047"));
        const QList<QQuickItem*> copies = items("stepWidthCopy");
        // Each copy carries the longest title, which gives the title columns the same width.
        for (QQuickItem* copy : copies) QCOMPARE(copy->property("text").toString(), texts("stepTitle").value(1));
        QCOMPARE(copies.constFirst()->parentItem()->width(), copies.constLast()->parentItem()->width());

        QVERIFY(!items("paymentConfirmButton").constFirst()->isVisible());
        click(m_window, items("paymentCancelButton").constFirst());
        QCOMPARE(cancels, 1);
        click(m_window, items("paymentCloseIcon").constFirst());
        QCOMPARE(cancels, 2);
        QVERIFY(waitForSettledScreen());
        // Near the corner, outside the panel: such a click must not close the dialog.
        QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(5, 5));  // the barrier
        QVERIFY(!run.done);
        GVariables::navigator().pop();
    }

    void tamamClosesThePaidSale() {
        // A minute, so the timer cannot close the dialog before the button is clicked and the
        // result must come from the button.
        GVariables::dialogService().paymentPaidCloseMs = 60000;
        DialogRun run;
        auto dialog = openDialog({}, &run);
        QTRY_COMPARE(items("paymentProgressPanel").size(), 1);
        GVariables::paymentProvider().setStatus(3, QStringLiteral("SUCCESSFUL"));
        QTRY_VERIFY(items("paymentConfirmButton").constFirst()->isVisible());
        QVERIFY(!items("paymentCancelButton").constFirst()->isVisible());
        // Paid: nothing can cancel it any more.
        QVERIFY(!items("paymentCloseIcon").constFirst()->isVisible());
        QCOMPARE(stepColours(), (QList<QColor>{QColor("#43a047"), QColor("#43a047"), QColor("#43a047")}));
        QCOMPARE(items("paymentConfirmButton").constFirst()->property("text").toString(), QStringLiteral("Tamam"));
        click(m_window, items("paymentConfirmButton").constFirst());
        QVERIFY(run.done);
        QCOMPARE(run.result, std::optional<bool>(true));
        QCOMPARE(GVariables::navigator().depth(), 1);
    }

    void aFailureShowsOnlyItsText() {
        DialogRun run;
        auto dialog = openDialog({}, &run);
        QTRY_COMPARE(items("paymentProgressPanel").size(), 1);
        // No message and no error text, so the fixed text is shown.
        GVariables::paymentProvider().setStatus(4);
        QTRY_VERIFY(items("paymentFailureBox").constFirst()->isVisible());
        QVERIFY(!items("paymentProgressPanel").constFirst()->isVisible());
        QCOMPARE(items("paymentFailureText").constFirst()->property("text").toString(), QStringLiteral("Something Went Wrong"));
        GVariables::navigator().pop();
    }

private:
    QList<QQuickItem*> items(const char* name) const { return itemsNamed(m_window->contentItem(), QLatin1String(name)); }
    QStringList texts(const char* name) const {
        QStringList list;
        for (QQuickItem* item : items(name)) list.append(item->property("text").toString());
        return list;
    }
    int visibleCount(const char* name) const {
        int n = 0;
        for (QQuickItem* item : items(name)) n += item->isVisible() ? 1 : 0;
        return n;
    }
    // The colour tells which steps are lit, in step order: green for active, grey for the rest.
    QList<QColor> stepColours() const {
        QList<QColor> list;
        for (QQuickItem* item : items("stepTitle")) list.append(item->property("color").value<QColor>());
        return list;
    }

    WindowsMain m_root;
    std::optional<TestWorld> m_guard;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Belongs to the engine: valid from init until cleanup resets the engine.
    QQuickWindow* m_window = nullptr;
};

KIOSK_TEST(PaymentProgressDialogTest)
#include "tst_paymentprogressdialog.moc"
