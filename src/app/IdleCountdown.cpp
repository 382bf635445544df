#include "app/IdleCountdown.h"

#include "core/GVariables.h"
#include "core/SPService.h"
#include "ui/DialogService.h"
#include "ui/NewCustomer.h"
#include "state/SettingProvider.h"
#include "core/Detached.h"

#include <QPointer>

IdleCountdown::IdleCountdown(QObject* parent) : QObject(parent) {
    connect(&m_timer, &QTimer::timeout, this, &IdleCountdown::tick);
}

int IdleCountdown::storedIdleMinutes() {
    SPService& prefs = GVariables::spService();
    if (!prefs.isLoaded()) return 1;
    const QVariant stored = prefs.value(QStringLiteral("idleTime"));
    bool ok = false;
    const int minutes = stored.toInt(&ok);
    return stored.isValid() && ok ? minutes : 1;
}

void IdleCountdown::restart() {
    m_minutes = idleMinutes ? idleMinutes() : storedIdleMinutes();
    m_remaining = m_minutes * 60;
    m_timer.start(tickMs);
}

void IdleCountdown::tick() {
    const SettingProvider& settings = GVariables::settingProvider();
    const bool isHeld = held ? held() : (settings.inAdOrHome() || settings.stopCountDown());
    if (isHeld) {
        m_remaining = m_minutes * 60;
        return;
    }
    --m_remaining;
    if (m_remaining == warningSeconds) {
        detached(openDialog(m_minutes), QStringLiteral("Seconds Remaining Dialog"));
    } else if (m_remaining == 0) {
        m_timer.stop();
        detached(endSession(), QStringLiteral("Prepare For New Customer"));
    }
}

QCoro::Task<void> IdleCountdown::openDialog(int minutes) {
    QPointer<IdleCountdown> self(this);
    if (showDialog)
        co_await showDialog();
    else
        co_await GVariables::dialogService().showSecondsRemaningDialog();
    // Closed in whichever way: the count starts again from the full length of the
    // countdown that opened it; the timer kept running.
    if (self) m_remaining = minutes * 60;
}

QCoro::Task<void> IdleCountdown::endSession() {
    QPointer<IdleCountdown> self(this);
    if (prepareForNewCustomer)
        co_await prepareForNewCustomer();
    else
        co_await NewCustomer::prepare(true);
    // A sale accepted meanwhile refused the reset: the countdown starts again, held until the
    // sale lets go, so the basket it leaves (a declined card) is not kept for ever.
    if (self && !m_timer.isActive() && GVariables::settingProvider().saleRunning()) restart();
}
