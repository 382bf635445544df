#include "payment/worldline/WorldLineTimGatewayClient.h"

#include "app/GVariables.h"
#include "app/KioskConfig.h"
#include "app/LogService.h"
#include "payment/TerminalOutcome.h"
#include "payment/TerminalSocket.h"
#include "platform/ProcessLauncher.h"
#include "platform/SocketEvent.h"
#include "state/LanguageProvider.h"
#include "state/PaymentProvider.h"
#include "state/TransactionStatus.h"
#include "util/AppError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <qcoro/qcorotimer.h>

namespace {
const QString startErrorStage = QStringLiteral("WorldLine Tim Start Payment Error");
const QString cancelErrorStage = QStringLiteral("WorldLine Tim Cancel Error");
const QString connectionErrorStage = QStringLiteral("Worline Payment Error");
const QString killErrorStage = QStringLiteral("Kill Processor For Worldline Error");

QString defaultGatewayProgram() {
    const QString relative =
        KioskConfig::text(QStringLiteral("worldlineTim/gatewayProgram"), QStringLiteral("WorllineTIMGateway/WorldlineTIMGateway.exe"));
    return QDir(QCoreApplication::applicationDirPath()).filePath(relative);
}
}  // namespace

WorldLineTimGatewayClient::WorldLineTimGatewayClient(std::unique_ptr<ProcessLauncher> launcher)
    : host(KioskConfig::text(QStringLiteral("worldlineTim/host"), QStringLiteral("127.0.0.1"))),
      port(quint16(KioskConfig::integer(QStringLiteral("worldlineTim/port"), 12000))),
      gatewayProgram(defaultGatewayProgram()),
      m_launcher(std::move(launcher)) {}

WorldLineTimGatewayClient::WorldLineTimGatewayClient() : WorldLineTimGatewayClient(std::make_unique<ProcessLauncher>()) {}

WorldLineTimGatewayClient::~WorldLineTimGatewayClient() = default;

QByteArray WorldLineTimGatewayClient::saleMessage(double amount) {
    // The gateway reads the amount in tenths of the major unit, as a floating-point text.
    return QByteArrayLiteral("sale;") + QByteArray::fromStdString(Json(amount * 10).dump());
}

QCoro::Task<void> WorldLineTimGatewayClient::startGateway() {
    if (m_gatewayStarted) co_return;
    if (!m_launcher->start(gatewayProgram, gatewayArguments))
        throw AppError(QStringLiteral("The card gateway program could not be started (%1)").arg(QDir::toNativeSeparators(gatewayProgram)));
    m_gatewayStarted = true;
    m_awaitingGateway = true;
}

QCoro::Task<void> WorldLineTimGatewayClient::connect() {
    // The previous sale is over (the progress dialog is modal) or is being cancelled: its
    // connection goes, so that a late reply on it cannot decide the next sale.
    m_socket.reset();
    std::shared_ptr<TerminalSocket> socket = TerminalSocket::create();
    QObject::connect(socket.get(), &TerminalSocket::chunkReceived, socket.get(),
                     [this](const QByteArray& chunk) { handleReply(chunk); });
    QObject::connect(socket.get(), &TerminalSocket::connectionError, socket.get(),
                     [](const QString& text) { TerminalOutcome::logErrorLater(connectionErrorStage, text); });
    const QDeadlineTimer deadline(connectTimeout);
    for (;;) {
        try {
            co_await socket->open(host, port, SocketEvent::remaining(deadline));
            break;
        } catch (const AppError&) {
            if (!m_awaitingGateway || deadline.remainingTime() <= startRetryInterval.count()) throw;
        }
        co_await QCoro::sleepFor(startRetryInterval);
    }
    m_awaitingGateway = false;
    m_socket = socket;
}

QCoro::Task<void> WorldLineTimGatewayClient::startPayment(double amount) {
    std::exception_ptr failure;
    try {
        co_await startGateway();
        co_await connect();
        TerminalOutcome::report(TransactionStatus::Processing, GVariables::languageProvider().currentLanguage().inProgress);
        std::shared_ptr<TerminalSocket> socket = m_socket;  // kept alive while writing
        co_await socket->write(saleMessage(amount), writeTimeout);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    const QString reason = AppError::textOf(failure);
    TerminalOutcome::reportFailure(reason);
    co_await TerminalOutcome::logError(startErrorStage, reason);
    std::rethrow_exception(failure);
}

QCoro::Task<void> WorldLineTimGatewayClient::cancel() {
    std::exception_ptr failure;
    try {
        if (std::shared_ptr<TerminalSocket> previous = m_socket) co_await previous->close(closeTimeout);
        co_await connect();
        std::shared_ptr<TerminalSocket> socket = m_socket;
        co_await socket->write(QByteArrayLiteral("cancel;0"), writeTimeout);
        LogModel event;
        event.stage = QStringLiteral("Worldline Tim Cancelled");
        co_await GVariables::logService().sendLog(std::move(event));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    co_await TerminalOutcome::logError(cancelErrorStage, AppError::textOf(failure));
    std::rethrow_exception(failure);
}

void WorldLineTimGatewayClient::killProcessor() {
    if (!m_gatewayStarted) return;
    QString failure;
    try {
        m_launcher->stop();
        if (m_launcher->isRunning()) failure = QStringLiteral("The card gateway program did not stop");
    } catch (const std::exception& e) {
        failure = AppError::textOf(e);
    }
    if (!failure.isEmpty()) TerminalOutcome::logErrorLater(killErrorStage, failure);
}

void WorldLineTimGatewayClient::handleReply(const QByteArray& chunk) {
    const std::optional<QString> text = TerminalSocket::decodeUtf8(chunk);
    if (!text) {
        TerminalOutcome::logErrorLater(connectionErrorStage, QStringLiteral("The gateway's reply is not valid UTF-8"));
        return;
    }
    const WorldLineTimResponse reply = convertResponseString(*text);
    const CurrentLanguageModel& texts = GVariables::languageProvider().currentLanguage();
    if (!reply.status) {
        GVariables::paymentProvider().changeInProgressText(reply.display.isEmpty() ? texts.inProgress
                                                                                   : reply.display.join(QStringLiteral(", ")));
    } else if (*reply.status == QStringLiteral("success")) {
        TerminalOutcome::report(TransactionStatus::Paid, QStringLiteral("success"));
    } else if (*reply.status == QStringLiteral("cancelled")) {
        TerminalOutcome::report(TransactionStatus::Failed, texts.paymentCancelled);
    } else if (!reply.other.isEmpty()) {
        TerminalOutcome::report(TransactionStatus::Failed, texts.error + QStringLiteral(": ") + reply.display.join(QString()));
    } else {
        TerminalOutcome::report(TransactionStatus::Failed, texts.paymentUnsuccessfull);
    }
}
