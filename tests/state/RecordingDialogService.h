#pragma once

#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "ui/DialogService.h"

#include <QStringList>
#include <QUrl>

// Records the dialogs a flow opens, in one event list shared with the test. The dialogs that
// stay open until closed sit on the real route stack, so a test closes them like a button.
class RecordingDialogService : public DialogService {
public:
    explicit RecordingDialogService(QStringList* events) : m_events(events) {}

    RouteHandle* openFullScreenLoadingDialog() override {
        m_events->append(QStringLiteral("loading dialog"));
        return GVariables::navigator().open(route("loading"));
    }
    QCoro::Task<void> showOrderDoneDialog() override {
        m_events->append(QStringLiteral("order done dialog"));
        co_return;
    }
    QCoro::Task<void> showErrorDialog(QString text, ErrorOptions) override {
        m_events->append(QStringLiteral("error dialog: ") + text);
        co_await GVariables::navigator().push(route("error"));
    }
    QCoro::Task<void> showSomethinWrong() override {
        m_events->append(QStringLiteral("something went wrong"));
        co_await GVariables::navigator().push(route("somethingWrong"));
    }
    // Answers yes at once when told so, running the flow's delete.
    QCoro::Task<void> showDeleteProductDialog(std::function<QCoro::Task<void>()> deleteLine, bool isLastLine) override {
        m_events->append(QStringLiteral("delete dialog: closes sheet %1").arg(isLastLine ? QStringLiteral("yes") : QStringLiteral("no")));
        if (answerYes && deleteLine) co_await deleteLine();
    }

    bool answerYes = true;

private:
    static RouteSpec route(const char* name) {
        RouteSpec routeSpec;
        routeSpec.source = QUrl(QStringLiteral("qrc:/test/") + QLatin1String(name));
        routeSpec.kind = RouteKind::Dialog;
        return routeSpec;
    }
    QStringList* m_events;
};
