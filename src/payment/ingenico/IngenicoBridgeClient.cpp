#include "payment/ingenico/IngenicoBridgeClient.h"

#include "app/GVariables.h"
#include "app/KioskConfig.h"
#include "app/LogService.h"
#include "models/ProductModel.h"
#include "payment/TerminalOutcome.h"
#include "payment/TerminalSocket.h"
#include "payment/ingenico/IngenicoFrames.h"
#include "state/BasketProvider.h"
#include "state/LanguageProvider.h"
#include "state/SettingProvider.h"
#include "state/TransactionStatus.h"
#include "util/AppError.h"

namespace {
const QString startErrorStage = QStringLiteral("Ingenico Start Payment Error");
const QString connectionErrorStage = QStringLiteral("Ingenico Payment Error");
}  // namespace

IngenicoBridgeClient::IngenicoBridgeClient()
    : host(KioskConfig::text(QStringLiteral("ingenico/host"), QStringLiteral("127.0.0.1"))),
      port(quint16(KioskConfig::integer(QStringLiteral("ingenico/port"), 11000))) {}

IngenicoBridgeClient::~IngenicoBridgeClient() = default;

QCoro::Task<void> IngenicoBridgeClient::startPayment() {
    std::exception_ptr failure;
    try {
        const QList<ProductModel> lines = GVariables::basketProvider().basket();
        const double total = GVariables::basketProvider().getTotalPrice();
        co_await connect();
        TerminalOutcome::report(TransactionStatus::Processing, GVariables::languageProvider().currentLanguage().inProgress);
        co_await _sendProducts(lines, total);
        co_await _sendPayment(total);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    const QString reason = AppError::textOf(failure);
    TerminalOutcome::reportFailure(reason);
    co_await TerminalOutcome::logError(startErrorStage, reason);
    std::rethrow_exception(failure);
}

QCoro::Task<void> IngenicoBridgeClient::connect() {
    // The previous sale is over (the progress dialog is modal): its connection goes, so that
    // a late answer on it cannot decide this sale.
    m_socket.reset();
    std::shared_ptr<TerminalSocket> socket = TerminalSocket::create();
    QObject::connect(socket.get(), &TerminalSocket::chunkReceived, socket.get(),
                     [this](const QByteArray& chunk) { handleAnswer(chunk); });
    QObject::connect(socket.get(), &TerminalSocket::connectionError, socket.get(),
                     [](const QString& text) { TerminalOutcome::logErrorLater(connectionErrorStage, text); });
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

void IngenicoBridgeClient::handleAnswer(const QByteArray& chunk) {
    const std::optional<QString> text = TerminalSocket::decodeUtf8(chunk);
    if (!text) {
        TerminalOutcome::logErrorLater(connectionErrorStage, QStringLiteral("The bridge's answer is not valid UTF-8"));
        return;
    }
    const CurrentLanguageModel& texts = GVariables::languageProvider().currentLanguage();
    if (text->contains(QStringLiteral("999*"))) {
        TerminalOutcome::report(TransactionStatus::Paid, texts.successfull);
    } else if (text->contains(QStringLiteral("666*"))) {
        const bool cancelled = text->contains(QStringLiteral("cancelled"));
        TerminalOutcome::report(TransactionStatus::Failed, cancelled ? texts.paymentCancelled : texts.error);
    }
}
