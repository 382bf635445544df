/*
 * Holds a single hub connection and turns its status changes into the shared connected flag and,
 * for a drop, a toast. A connect reads the stored terminal, stops the old connection, wires
 * callbacks onto a new one and only then starts it. The callbacks refer back to this service, so
 * they are detached before a connection is let go.
 */
#include "backend/SignalService.h"

#include "core/GVariables.h"
#include "core/LoggedOnFailure.h"
#include "backend/StoredRecords.h"
#include "platform/HubConnection.h"
#include "state/SignalStatusProvider.h"
#include "state/GetToast.h"
#include "util/AppError.h"

#include <QPointer>

SignalService::SignalService()
    : showConnectionErrorToast([](const QString& detail) { GVariables::toasts().showConnectionErrorToast(detail); }) {}

SignalService::~SignalService() { stopCurrent(); }

void SignalService::stopCurrent() {
    // Moving out empties m_current before anything else runs, so current() no longer returns a
    // connection that is being stopped. The callbacks go before stop(), so a Disconnected status
    // raised by stopping neither changes the flag nor shows a toast.
    if (!m_current) return;
    std::shared_ptr<HubConnection> previous = std::move(m_current);
    previous->statusCallback = {};
    previous->hubCallback = {};
    previous->stop();
}

QCoro::Task<void> SignalService::connect() {
    std::shared_ptr<HubConnection> connection;
    const std::exception_ptr failure = co_await caughtFailure([&]() -> QCoro::Task<void> {
        const std::optional<TerminalModel> terminal = co_await StoredRecords::terminal();
        // Returning here comes before stopCurrent(), so a connection that is already open stays
        // open when no terminal is stored.
        if (!terminal) co_return;
        // Remembered as it is now: a drop shows the toast only when the hub was up before.
        const bool wasConnected = GVariables::signalStatusProvider().connected();
        stopCurrent();
        connection = std::make_shared<HubConnection>(QUrl(terminal->messageServerUrl + QLatin1Char('/')), QStringLiteral("default"),
                                                     QStringList{QStringLiteral("update")});
        // A connect that fails is only logged; the toast belongs to a connection that was up.
        auto wasUp = std::make_shared<bool>(false);
        // The toast needs this connection to have been up, the flag to have been set when
        // connect() began, and the app to be resumed. With the flag false at the start, a later
        // drop clears the flag but shows nothing.
        connection->statusCallback = [this, wasConnected, wasUp](HubStatus status) {
            SignalStatusProvider& signal = GVariables::signalStatusProvider();
            if (status == HubStatus::Connected) {
                *wasUp = true;
                signal.setConnected(true);
            } else if (status == HubStatus::Disconnected) {
                signal.setConnected(false);
                if (*wasUp && wasConnected && signal.appLifeState() == QLatin1String("resumed") && showConnectionErrorToast)
                    showConnectionErrorToast(hubStatusName(status));
            }
        };
        // The kiosk subscribes to "update" but gives its messages no effect.
        connection->hubCallback = [](const QString&, const Json&) {};
        // Stored before the await, so a second connect() can find and stop this one while it is
        // still connecting.
        m_current = connection;
        co_await connection->connect();
    });
    if (!failure) co_return;
    // Another connect() may have replaced m_current during the await. Only the failed connection
    // is cleared, never its successor.
    if (connection && m_current == connection) {
        m_current->statusCallback = {};
        m_current.reset();
    }
    co_await sendErrorLog(QStringLiteral("SignalR"), AppError::textOf(failure));
}
