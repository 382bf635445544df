#include "payment/ingenico/IngenicoBridgeClient.h"

#include "core/GVariables.h"
#include "core/KioskConfig.h"
#include "core/LoggedOnFailure.h"
#include "core/LogService.h"
#include "models/ProductModel.h"
#include "util/SaleAmount.h"
#include "payment/TerminalOutcome.h"
#include "payment/TerminalSocket.h"
#include "payment/ingenico/IngenicoFrames.h"
#include "state/BasketProvider.h"
#include "state/LanguageProvider.h"
#include "state/SettingProvider.h"
#include "state/TransactionStatus.h"
#include "util/AppError.h"

#include <algorithm>

namespace {
const QString startErrorStage = QStringLiteral("Ingenico Start Payment Error");
const QString connectionErrorStage = QStringLiteral("Ingenico Payment Error");
}  // namespace

IngenicoBridgeClient::IngenicoBridgeClient()
    : host(KioskConfig::text(KioskSetting::IngenicoHost)),
      port(quint16(KioskConfig::integer(KioskSetting::IngenicoPort))),
      answerTimeout(KioskConfig::seconds(KioskSetting::IngenicoAnswerTimeoutSeconds)),
      cancelGrace(KioskConfig::seconds(KioskSetting::IngenicoCancelGraceSeconds)) {
    m_answerTimer.setSingleShot(true);
    QObject::connect(&m_answerTimer, &QTimer::timeout, &m_answerTimer, [this] { onAnswerTimeout(); });
}

IngenicoBridgeClient::~IngenicoBridgeClient() = default;

QCoro::Task<void> IngenicoBridgeClient::startPayment() {
    m_outcome.begin();
    m_answerTimer.stop();
    m_paymentSent = false;
    m_cancelRequested = false;
    const auto notSent = [this](std::exception_ptr failure) {
        // The payment request did not get out whole: nothing was charged.
        const QString reason = AppError::textOf(failure);
        m_outcome.failed(TerminalOutcome::failureText(reason));
        return TerminalOutcome::logError(startErrorStage, reason);
    };
    co_await rethrowAfter([&]() -> QCoro::Task<void> {
        const QList<ProductModel> lines = GVariables::basketProvider().basket();
        const double total = GVariables::basketProvider().getTotalPrice();
        // Nothing reaches the bridge for a total that is no amount.
        if (!SaleAmount::payable(total)) throw AppError(SaleAmount::refusal(total));
        co_await connect();
        TerminalOutcome::report(TransactionStatus::Processing, GVariables::languageProvider().currentLanguage().inProgress);
        co_await _sendProducts(lines, total);
        co_await _sendPayment(total);
    }, notSent);
    m_paymentSent = true;
    if (!m_socket || !m_socket->isConnected()) {
        onConnectionLost(m_socket.get(), QStringLiteral("The card bridge ended the connection before it reported the outcome"));
        co_return;
    }
    m_answerTimer.start(m_cancelRequested ? std::min(answerTimeout, cancelGrace) : answerTimeout);
}

QCoro::Task<void> IngenicoBridgeClient::cancel() {
    if (!m_outcome.running()) co_return;
    m_cancelRequested = true;
    LogModel event;
    event.stage = QStringLiteral("Ingenico Cancel Requested");
    event.description = QStringLiteral("The bridge cannot abort a sale; its answer is awaited for %1 s more")
                            .arg(qint64(std::chrono::duration_cast<std::chrono::seconds>(cancelGrace).count()));
    // Only ever shortens the wait: a cancel never gives the bridge more time.
    if (m_answerTimer.isActive())
        m_answerTimer.start(std::min(std::chrono::milliseconds(m_answerTimer.remainingTime()), cancelGrace));
    co_await GVariables::logService().sendLog(std::move(event));
}

QCoro::Task<void> IngenicoBridgeClient::connect() {
    // The previous sale is over (the progress dialog is modal): its connection goes, so that
    // a late answer on it cannot decide this sale.
    m_socket.reset();
    std::shared_ptr<TerminalSocket> socket = TerminalSocket::create();
    TerminalSocket* raw = socket.get();
    QObject::connect(raw, &TerminalSocket::chunkReceived, raw, [this](const QByteArray& chunk) { handleAnswer(chunk); });
    QObject::connect(raw, &TerminalSocket::connectionError, raw, [this, raw](const QString& text) {
        TerminalOutcome::logErrorLater(connectionErrorStage, text);
        onConnectionLost(raw, text);
    });
    QObject::connect(raw, &TerminalSocket::peerClosed, raw, [this, raw] {
        onConnectionLost(raw, QStringLiteral("The card bridge ended the connection before it reported the outcome"));
    });
    co_await socket->open(host, port, connectTimeout);
    m_socket = socket;
}

QCoro::Task<void> IngenicoBridgeClient::_sendProducts(QList<ProductModel> lines, double total) {
    Json items = Json::array();
    for (const ProductModel& line : lines) {
        items.push_back(IngenicoFrames::itemObject(line));
        Json info = Json::object();
        info["products"] = items;
        info["totalPrice"] = total;
        LogModel event;
        event.stage = QStringLiteral("Ingenico Products Info");
        event.description = JsonRead::dump(info);
        co_await GVariables::logService().sendLog(std::move(event));
    }
    if (m_socket) co_await send(IngenicoFrames::itemsFrame(items));
}

QCoro::Task<void> IngenicoBridgeClient::_sendPayment(double total) {
    Json payments = Json::array();
    payments.push_back(IngenicoFrames::paymentObject(total, GVariables::settingProvider().paymentType()));
    if (m_socket) co_await send(IngenicoFrames::paymentFrame(payments));
}

QCoro::Task<void> IngenicoBridgeClient::send(QByteArray frame) {
    std::shared_ptr<TerminalSocket> socket = m_socket;  // kept alive while writing
    co_await socket->write(std::move(frame), writeTimeout);
}

void IngenicoBridgeClient::stopWaiting() {
    m_answerTimer.stop();
    m_paymentSent = false;
}

void IngenicoBridgeClient::handleAnswer(const QByteArray& chunk) {
    const std::optional<QString> text = TerminalSocket::decodeUtf8(chunk);
    if (!text) {
        TerminalOutcome::logErrorLater(connectionErrorStage, QStringLiteral("The bridge's answer is not valid UTF-8"));
        return;
    }
    const CurrentLanguageModel& texts = GVariables::languageProvider().currentLanguage();
    if (text->contains(QStringLiteral("999*"))) {
        stopWaiting();
        if (m_outcome.running()) TerminalOutcome::logPaidAnswer(QStringLiteral("Ingenico Paid Answer"), *text);
        m_outcome.paid(texts.successfull);
    } else if (text->contains(QStringLiteral("666*"))) {
        stopWaiting();
        const bool cancelled = text->contains(QStringLiteral("cancelled"));
        m_outcome.failed(cancelled ? texts.paymentCancelled : texts.error);
    }
}

void IngenicoBridgeClient::onConnectionLost(TerminalSocket* socket, const QString& why) {
    // Only the running sale's own connection, once its payment request is out: before that
    // the failed write ends the sale, and an old connection decides nothing.
    if (!m_paymentSent || !m_outcome.running() || socket != m_socket.get()) return;
    stopWaiting();
    m_outcome.unconfirmed(why);
}

void IngenicoBridgeClient::onAnswerTimeout() {
    if (!m_paymentSent || !m_outcome.running()) return;
    const QString why = m_cancelRequested ? QStringLiteral("cancelled at the kiosk, and the card bridge reported no outcome")
                                          : QStringLiteral("the card bridge reported no outcome in time");
    stopWaiting();
    // The connection goes with the sale: an answer after this decides nothing.
    m_socket.reset();
    m_outcome.unconfirmed(why);
}
