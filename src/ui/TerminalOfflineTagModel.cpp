/*
 * Shows whether the terminal connection is down and runs a ticket refresh on request. The
 * connection flag lives in the setting provider, whose changes are passed on here, while busy is
 * local to this object; both reach views through the one changed signal.
 */
#include "ui/TerminalOfflineTagModel.h"

#include "core/Detached.h"
#include "core/GVariables.h"
#include "core/SecureStorage.h"
#include "backend/TerminalService.h"
#include "models/TerminalModel.h"
#include "state/SettingProvider.h"

#include <QPointer>

TerminalOfflineTagModel::TerminalOfflineTagModel(QObject* parent) : QObject(parent) {
    connect(&GVariables::settingProvider(), &SettingProvider::changed, this, &TerminalOfflineTagModel::changed);
}

bool TerminalOfflineTagModel::shown() const { return !GVariables::settingProvider().terminalConnection(); }

void TerminalOfflineTagModel::retry() { detached(refresh(), QStringLiteral("Terminal Offline Retry")); }

void TerminalOfflineTagModel::stopWaiting() { setBusy(false); }

QCoro::Task<void> TerminalOfflineTagModel::refresh() {
    QPointer<TerminalOfflineTagModel> self(this);
    setBusy(true);
    std::optional<TerminalModel> terminal = co_await GVariables::secureStorage().getTerminalModel();
    // The refresh sets the terminal connection flag from its outcome.
    co_await GVariables::terminalService().postTicketRefresh(std::move(terminal));
    // The object may be destroyed while the refresh is awaited; the guarded pointer is then null
    // and nothing is touched.
    if (self) self->setBusy(false);
}

void TerminalOfflineTagModel::setBusy(bool busy) {
    if (busy == m_busy) return;
    m_busy = busy;
    Q_EMIT changed();
}
