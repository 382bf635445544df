/*
 * Follows one payment dialog from opening to its result, with no window drawn. init opens a base
 * page and starts a coroutine that waits on the dialog; a test then feeds statuses into the
 * payment provider, reads what the model shows, and closes the dialog through its timer, confirm
 * or a pop of the route. Closing resumes the coroutine, which stores the result in DialogRun. The
 * statuses used are 1 waiting, 2 processing, 3 paid and 4 failed. Many tests call closeTimerFired
 * themselves, so they need no real time.
 */
#include "TestWorld.h"
#include "TestMain.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "models/PaymentTypeEnum.h"
#include "models/PaymentTypes.h"
#include "ui/PaymentProgressModel.h"
#include "state/PaymentProvider.h"
#include "state/SettingProvider.h"
#include "ui/DialogService.h"
#include "ui/KioskScreens.h"

#include <QTest>
#include <QTimer>
#include <stdexcept>

namespace {

RouteSpec page(const char* name) {
    RouteSpec routeSpec;
    routeSpec.source = QUrl(QStringLiteral("qrc:/") + QLatin1String(name));
    return routeSpec;
}

QVariantMap step(PaymentProgressModel* model, int index) { return model->steps().at(index).toMap(); }

// One opened dialog: whether it has closed and with which result.
struct DialogRun {
    // Needed beside result, which is empty both while the dialog is open and after a close without
    // an answer.
    bool done = false;
    std::optional<bool> result;
};

// Runs at once up to the co_await, so the dialog is open when the call returns; the rest runs when
// the dialog closes. The caller keeps the returned task, and run has to stay alive until then
// because it is written after the wait.
QCoro::Task<void> openDialog(std::function<void()> onCancel, DialogRun* run) {
    run->result = co_await GVariables::dialogService().getPaymentProgressDialog(std::move(onCancel));
    run->done = true;
}

// Works only while the dialog is the top route; gives null when that route holds no model under
// "progress".
PaymentProgressModel* topModel() {
    return qobject_cast<PaymentProgressModel*>(
        GVariables::navigator().top()->properties().value(QStringLiteral("progress")).value<QObject*>());
}

}  // namespace

// The payment progress dialog's behaviour, driven through its route and model without a window.
class PaymentProgressTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        GVariables::clear();
        // The page under the dialog: after a proper close the depth is back to 1, and a pop too
        // many would show.
        GVariables::navigator().open(page("basket"));
        m_cancels = 0;
        m_run = DialogRun{};
        m_task.emplace(openDialog([this] { ++m_cancels; }, &m_run));
        // Taken after the dialog has opened; before that the top route is the basket page.
        m_route = GVariables::navigator().top();
        m_model = topModel();
        QVERIFY(m_model);
    }
    void cleanup() {
        // The task is still held here, so a dialog closed by the clearing can finish its coroutine
        // and write to m_run.
        GVariables::clear();
        m_task.reset();
    }

    void opensAsAModalThatATapOutsideDoesNotClose() {
        QCOMPARE(m_route->source().toString(), KioskScreens::qml(QStringLiteral("dialogs/PaymentProgressDialog.qml")).toString());
        QCOMPARE(m_route->kind(), RouteKind::Dialog);
        // Stands for the tap outside; the route must stay open.
        m_route->dismiss();
        QVERIFY(!m_run.done);
        QCOMPARE(m_model->orderNumber(), QStringLiteral("***"));
        QCOMPARE(m_model->orderNumberLabel(), QStringLiteral("Order Number"));
        QCOMPARE(m_model->paymentTypeLabel(), QStringLiteral("Payment Type"));
        QCOMPARE(m_model->paymentTypeValue(), QStringLiteral("Cash"));
    }

    void theStepsFollowTheStatus_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<bool>>("active");
        QTest::addColumn<QStringList>("icons");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("confirm");
        // The number of lit steps equals the status: 1 lights the first, 2 the first two, 3 all of
        // them. Cancel is offered at 1 and 2, confirm at 3.
        QTest::newRow("waiting for the card") << 1 << QList<bool>{true, false, false}
                                              << QStringList{"assets/icons/POS.png", "assets/icons/Splash-Grey.png", "assets/icons/CreditCard-Grey.png"}
                                              << true << false;
        QTest::newRow("processing") << 2 << QList<bool>{true, true, false}
                                    << QStringList{"assets/icons/POS.png", "assets/icons/Splash.png", "assets/icons/CreditCard-Grey.png"}
                                    << true << false;
        QTest::newRow("paid") << 3 << QList<bool>{true, true, true}
                              << QStringList{"assets/icons/POS.png", "assets/icons/Splash.png", "assets/icons/CredtitCard.png"}
                              << false << true;
    }
    void theStepsFollowTheStatus() {
        QFETCH(int, status);
        QFETCH(QList<bool>, active);
        QFETCH(QStringList, icons);
        QFETCH(bool, cancel);
        QFETCH(bool, confirm);
        // Status 1 is what a cleared provider starts with, so that row checks the dialog as it
        // opens.
        if (status != 1) GVariables::paymentProvider().setStatus(status);
        QCOMPARE(m_model->steps().size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(step(m_model, i).value("active").toBool(), active.at(i));
            QCOMPARE(step(m_model, i).value("icon").toString(), icons.at(i));
            QCOMPARE(step(m_model, i).value("label").toString(), QStringLiteral("Adım-%1").arg(i + 1));
        }
        QCOMPARE(step(m_model, 0).value("title").toString(), QStringLiteral("Reading Credit Card"));
        QCOMPARE(step(m_model, 1).value("title").toString(), QStringLiteral("In Progress"));
        QCOMPARE(step(m_model, 2).value("title").toString(), QStringLiteral("Your Payment Has Been Successfully Received"));
        // All three titles count for the width, also those of steps not yet active.
        QCOMPARE(m_model->longestTitle(), QStringLiteral("Your Payment Has Been Successfully Received"));
        QCOMPARE(m_model->showCancel(), cancel);
        QCOMPARE(m_model->showConfirm(), confirm);
        QVERIFY(!m_model->failed());
    }

    void aNewInProgressTextChangesStepTwoAndTheTitleWidthAtOnce() {
        GVariables::paymentProvider().setStatus(2, QStringLiteral("In Progress"));
        // 61 characters, against 43 in the title of step three, so this text sets the width.
        const QString longer = QStringLiteral("Please insert, swipe or present your card to the terminal now");
        GVariables::paymentProvider().changeInProgressText(longer);
        QCOMPARE(step(m_model, 1).value("title").toString(), longer);
        QCOMPARE(m_model->longestTitle(), longer);
        GVariables::paymentProvider().changeInProgressText(QStringLiteral("PIN"));
        // Back to the 43-character title, so the width is worked out anew and not only ever
        // raised.
        QCOMPARE(m_model->longestTitle(), QStringLiteral("Your Payment Has Been Successfully Received"));
    }

    void aSaleStraightFromOneToThreeClosesAfterItsTimerAsPaid() {
        GVariables::settingProvider().setPaymentType(PaymentTypes{.displayName = QStringLiteral("Card (Dojo)")});
        // Status 2 does not arrive here; reaching 3 alone has to start the timer.
        GVariables::paymentProvider().setStatus(3, QStringLiteral("SUCCESSFUL"));
        QCOMPARE(m_model->paymentTypeValue(), QStringLiteral("Card (Dojo)"));
        QVERIFY(m_model->hasCloseTimer());
        QCOMPARE(m_model->closeTimerInterval(), 1000);
        QVERIFY(!m_run.done);
        m_model->closeTimerFired();
        QVERIFY(m_run.done);
        QCOMPARE(m_run.result, std::optional<bool>(true));
        QVERIFY(GVariables::paymentProvider().paymentDone());
        QCOMPARE(GVariables::navigator().depth(), 1);  // the page below stays
    }

    void aFailureShowsItsTextAndClosesAfterItsTimerAsNotPaid_data() {
        QTest::addColumn<QString>("errorText");  // "-": none
        QTest::addColumn<QString>("message");    // "-": none
        QTest::addColumn<QString>("shown");
        // The order of choice is error text, then message, then the fixed text.
        QTest::newRow("neither") << "-" << "-" << "Something Went Wrong";
        QTest::newRow("only the message") << "-" << "DECLINED" << "DECLINED";
        QTest::newRow("the error text wins") << "Card blocked" << "DECLINED" << "Card blocked";
        QTest::newRow("only the error text") << "Card blocked" << "-" << "Card blocked";
    }
    void aFailureShowsItsTextAndClosesAfterItsTimerAsNotPaid() {
        QFETCH(QString, errorText);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // Turns the "-" of the rows into no value, since an absent text and an empty one are
        // different inputs.
        const auto given = [](const QString& v) { return v == QLatin1String("-") ? std::nullopt : std::optional<QString>(v); };
        GVariables::paymentProvider().changeErrorText(given(errorText));
        GVariables::paymentProvider().setStatus(4, given(message));
        QVERIFY(m_model->failed());
        QCOMPARE(m_model->failureText(), shown);
        QVERIFY(!m_model->showCancel() && !m_model->showConfirm());
        QCOMPARE(m_model->closeTimerInterval(), 5000);
        m_model->closeTimerFired();
        QCOMPARE(m_run.result, std::optional<bool>(false));
        QCOMPARE(GVariables::navigator().depth(), 1);
    }

    void laterNotificationsStartNoSecondTimer() {
        GVariables::paymentProvider().setStatus(4, QStringLiteral("CANCELLED"));
        // The timer is a child of the model, which is how its count can be checked below.
        QTimer* first = m_model->findChild<QTimer*>();
        QVERIFY(first);
        GVariables::paymentProvider().setStatus(4, QStringLiteral("again"));
        GVariables::paymentProvider().changeInProgressText(QStringLiteral("late"));
        QCOMPARE(m_model->findChildren<QTimer*>().size(), 1);
        QCOMPARE(m_model->closeTimerInterval(), 5000);
        m_model->closeTimerFired();
        QCOMPARE(m_run.result, std::optional<bool>(false));  // started at status 4
    }

    // The terminal's word that the card was charged wins over an earlier failure report: the
    // same timer closes the dialog as paid, 1 s from then.
    void aPaymentReportedAfterAFailureClosesAsPaid() {
        GVariables::paymentProvider().setStatus(4, QStringLiteral("No transaction found to cancel."));
        QCOMPARE(m_model->closeTimerInterval(), 5000);
        GVariables::paymentProvider().setStatus(3, QStringLiteral("Success"));
        // Still one timer: its interval goes from 5000 to 1000 ms, and its result from not paid to
        // paid.
        QCOMPARE(m_model->findChildren<QTimer*>().size(), 1);
        QCOMPARE(m_model->closeTimerInterval(), 1000);
        QVERIFY(m_model->showConfirm());
        m_model->closeTimerFired();
        QCOMPARE(m_run.result, std::optional<bool>(true));
    }

    // Once paid, no later report undoes it: the dialog keeps the paid view, refuses a cancel
    // and closes as paid; its outcome is the paid report.
    void aPaidSaleStaysPaidWhateverComesAfter_data() {
        QTest::addColumn<int>("later");
        // Each row is a status sent after 3, and none may move the model away from it.
        QTest::newRow("a late failure") << 4;
        QTest::newRow("back to waiting") << 1;
        QTest::newRow("processing") << 2;
    }
    void aPaidSaleStaysPaidWhateverComesAfter() {
        QFETCH(int, later);
        GVariables::paymentProvider().setStatus(3, QStringLiteral("Success"));
        GVariables::paymentProvider().setStatus(later, QStringLiteral("late"));
        QCOMPARE(m_model->status(), 3);
        QVERIFY(m_model->showConfirm());
        QVERIFY(!m_model->showCancel());
        // A paid sale offers no way to cancel, neither button nor icon, and a direct call is
        // refused too.
        QVERIFY(!m_model->property("showCloseIcon").toBool());
        m_model->cancel();
        QCOMPARE(m_cancels, 0);
        // The outcome keeps the first paid report, so the message stays "Success" and not "late".
        QCOMPARE(m_model->outcome().status, 3);
        QCOMPARE(m_model->outcome().message, std::optional<QString>(QStringLiteral("Success")));
        QCOMPARE(m_model->closeTimerInterval(), 1000);
        m_model->closeTimerFired();
        QCOMPARE(m_run.result, std::optional<bool>(true));
    }

    // After a failure the status may move on (a new prompt); the failure's timer still closes it.
    void aFailureClosesEvenWhenTheStatusMovesOn() {
        GVariables::paymentProvider().setStatus(4);
        // The status leaves 4 again, yet the close it started stays due and reports not paid.
        GVariables::paymentProvider().setStatus(2);
        m_model->closeTimerFired();
        QCOMPARE(m_run.result, std::optional<bool>(false));
    }

    void aFailedSaleRefusesTheCancel() {
        GVariables::paymentProvider().setStatus(4);
        m_model->cancel();
        QCOMPARE(m_cancels, 0);
        GVariables::navigator().pop();
    }

    // A paymentDone left over from an earlier sale does not keep the dialog open.
    void aStalePaymentDoneDoesNotKeepTheDialogOpen() {
        // The close has to follow from status 3 and not be held back by this flag, which is
        // already set.
        GVariables::paymentProvider().updatePaymentDone();
        GVariables::paymentProvider().setStatus(3);
        QVERIFY(m_model->hasCloseTimer());
        m_model->closeTimerFired();
        QCOMPARE(m_run.result, std::optional<bool>(true));
    }

    void tamamClosesOnceAndThePendingTimerLeavesThePageBelowAlone() {
        GVariables::paymentProvider().setStatus(3);
        m_model->confirm();
        QCOMPARE(m_run.result, std::optional<bool>(true));
        QCOMPARE(GVariables::navigator().depth(), 1);
        // Firing after confirm must do nothing: a second pop would take the basket page and leave
        // depth 0.
        m_model->closeTimerFired();  // the timer would have fired now
        QCOMPARE(GVariables::navigator().depth(), 1);
    }

    void tamamDoesNothingBeforeTheSaleIsPaid() {
        GVariables::paymentProvider().setStatus(2);
        // With status 2 confirm has no effect, so a sale cannot be reported paid early.
        m_model->confirm();
        QVERIFY(!m_run.done);
        GVariables::navigator().pop();
    }

    void cancelOnlyPassesTheRequestOn() {
        GVariables::paymentProvider().setStatus(2);
        m_model->cancel();
        // A second request is passed on as well; the model does not close or start a timer, since
        // the end of the sale comes as a status.
        m_model->cancel();
        QCOMPARE(m_cancels, 2);
        QVERIFY(!m_run.done);
        QVERIFY(!m_model->hasCloseTimer());
        GVariables::navigator().pop();
    }

    void aCancelActionThatThrowsLeavesTheDialogAsItIs() {
        // The dialog from init only counts cancels, so it makes room for one whose callback
        // throws.
        GVariables::navigator().pop();
        DialogRun run;
        // Held until the end of the test, because the coroutine writes to the local run.
        auto dialog = openDialog([] { throw std::runtime_error("refused"); }, &run);
        // The exception has to stay inside cancel(); if it came out, the test would fail here.
        topModel()->cancel();
        QVERIFY(!run.done);
        GVariables::navigator().pop();
        QVERIFY(run.done);
        QCOMPARE(run.result, std::nullopt);  // closed by someone else: no result
    }

    // The dialog closes on the sale as it showed it: a report after the paid one changes nothing.
    void theHandOffGetsTheOutcomeTheDialogClosedOn() {
        GVariables::navigator().pop();
        // Shortened before the dialog opens, so that the real timer can be waited for.
        GVariables::dialogService().paymentPaidCloseMs = 5;
        GVariables::paymentProvider().restoreTransactionStatus();
        std::optional<TransactionStatus> outcome;
        DialogRun run;
        auto dialog = openDialog({}, &run);
        RouteHandle* route = GVariables::navigator().top();
        PaymentProgressModel* model = topModel();
        // Read while the route is finishing, when the model is still there; the route as context
        // ends the connection with it.
        QObject::connect(route, &RouteHandle::finished, route, [model, &outcome] { outcome = model->outcome(); });
        GVariables::paymentProvider().setStatus(3, QStringLiteral("Success"));
        GVariables::paymentProvider().setStatus(4, QStringLiteral("late"));
        // Keeps the event loop running, which the timer needs to fire; the test itself closes
        // nothing.
        QTRY_VERIFY(outcome.has_value());
        QCOMPARE(outcome->status, 3);
        QCOMPARE(outcome->message, std::optional<QString>(QStringLiteral("Success")));
        QCOMPARE(GVariables::navigator().depth(), 1);
    }

    void theRealTimerClosesTheDialog() {
        GVariables::navigator().pop();
        DialogService& dialogs = GVariables::dialogService();
        // Only 5 ms: here no one calls closeTimerFired, so the timer itself has to close the
        // dialog.
        dialogs.paymentPaidCloseMs = 5;
        GVariables::paymentProvider().restoreTransactionStatus();
        DialogRun run;
        auto dialog = openDialog({}, &run);
        GVariables::paymentProvider().setStatus(3);
        QTRY_VERIFY(run.done);
        QCOMPARE(run.result, std::optional<bool>(true));
    }

    void thePanelIsTallerInLandscape() {
        SettingProvider& settings = GVariables::settingProvider();
        // No delay for the notification, and refresh() is called after each change, so the
        // fraction is read anew without waiting.
        settings.orientationNotifyDelayMs = 0;
        settings.setOrientation(SettingProvider::Orientation::Portrait);
        m_model->refresh();
        QCOMPARE(m_model->panelHeightFraction(), 0.6);
        settings.setOrientation(SettingProvider::Orientation::Landscape);
        m_model->refresh();
        QCOMPARE(m_model->panelHeightFraction(), 0.73);
        GVariables::navigator().pop();
    }

private:
    // Declared before m_task, so it outlives the task that points to it.
    DialogRun m_run;
    std::optional<QCoro::Task<void>> m_task;
    // This pointer and the next are borrowed from the open dialog and are set again by each init.
    RouteHandle* m_route = nullptr;
    PaymentProgressModel* m_model = nullptr;
    int m_cancels = 0;
};

KIOSK_TEST(PaymentProgressTest)
#include "tst_paymentprogress.moc"
