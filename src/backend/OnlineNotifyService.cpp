/*
 * Runs a self-renewing heartbeat: each timer expiry sends one heartbeat and goes back through the
 * settings check, which alone decides whether the timer is armed again. Sending and re-arming run
 * as separate detached tasks, so a slow or failed heartbeat does not hold up or end the chain. The
 * chain ends when the settings are gone or can't be read.
 */
#include "backend/OnlineNotifyService.h"

#include "core/GVariables.h"
#include "core/LogService.h"
#include "backend/ApiService.h"
#include "backend/AuthServices.h"
#include "backend/Mutations.h"
#include "db/DatabaseHelper.h"
#include "util/AppError.h"
#include "core/Detached.h"

namespace {

const QString startStage = QStringLiteral("Online Notify Request");
const QString sendStage = QStringLiteral("Send Online Check");

QCoro::Task<void> logEvent(LogModel event) { co_await GVariables::logService().sendLog(std::move(event)); }

// A heartbeat nobody waits for: its failure has been logged by the heartbeat itself and
// goes no further.
QCoro::Task<void> unawaited(QCoro::Task<void> heartbeat) {
    try {
        co_await std::move(heartbeat);
    } catch (...) {
    }
}

}  // namespace

OnlineNotifyService::OnlineNotifyService() {
    // Single shot, so the chain stops simply by not arming the timer again.
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { onTimer(); });
}

OnlineNotifyService::~OnlineNotifyService() = default;

QCoro::Task<void> OnlineNotifyService::onlineNotifyTimer(bool init) {
    // C++ forbids co_await inside a catch handler, so the exception is carried out of the block
    // and logged after it.
    std::exception_ptr failure;
    try {
        DatabaseHelper& db = GVariables::dbHelper();
        const QList<SettingsTableData> settings = co_await db.getSettingsFromDb();
        if (settings.isEmpty()) {
            // A refill empties the tables before it fills them, and may still roll back: the
            // chain waits for the next round instead of ending.
            if (db.transactionRunning()) m_timer.start(interval);
            co_return;
        }
        if (init) {
            co_await GVariables::authServices().reloadToken();
            // Not awaited, so the timer below is armed without waiting for the cloud's answer.
            detached(unawaited(_sendOnlineCheck()), sendStage);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        LogModel event;
        event.stage = startStage;
        event.error = AppError::textOf(failure);
        co_await logEvent(std::move(event));
        co_return;
    }
    // Starting a running QTimer restarts its countdown, so overlapping calls still leave one
    // pending expiry.
    m_timer.start(interval);
}

void OnlineNotifyService::onTimer() {
    m_timer.stop();  // this expiry is spent (a test may call the handler before it)
    detached(unawaited(_sendOnlineCheck()), sendStage);
    detached(onlineNotifyTimer(false), startStage);
}

QCoro::Task<void> OnlineNotifyService::_sendOnlineCheck() {
    std::exception_ptr failure;
    Json answer;
    try {
        const RequestModel request = co_await mutations.onlineNotifyRequest();
        answer = co_await GVariables::apiService().request(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        LogModel event;
        event.stage = sendStage;
        event.error = AppError::textOf(failure);
        co_await logEvent(std::move(event));
        std::rethrow_exception(failure);
    }
    // GraphQL reports errors inside an answer that otherwise arrived normally. A missing or null
    // "errors" counts as success; any other value, even an empty list, is logged and thrown.
    const auto errors = answer.find("errors");
    if (errors == answer.end() || errors->is_null()) co_return;
    const QString answerText = JsonRead::dump(answer);
    LogModel event;
    event.stage = sendStage;
    event.error = answerText;
    co_await logEvent(std::move(event));
    throw AppError(*errors, JsonRead::dump(*errors));
}
