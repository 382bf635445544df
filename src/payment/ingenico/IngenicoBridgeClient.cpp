#include "payment/ingenico/IngenicoBridgeClient.h"

#include "core/GVariables.h"
#include "core/KioskConfig.h"
#include "core/LoggedOnFailure.h"
#include "core/LogService.h"
#include "core/SaleJournal.h"
#include "models/ProductModel.h"
#include "util/SaleAmount.h"
#include "payment/TerminalOutcome.h"
#include "payment/TerminalSocket.h"
#include "payment/ingenico/IngenicoFrames.h"
#include "state/CurrentOrder.h"
#include "state/LanguageProvider.h"
#include "state/PaymentProvider.h"
#include "state/TransactionStatus.h"
#include "util/AppError.h"
#include "core/Detached.h"
#include "models/PaymentTypes.h"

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

QCoro::Task<void> IngenicoBridgeClient::startSale(qint64, SaleOrder order) {
    // The frames carry the order's own total and lines (the cents are those of that total).
    detached(startPayment(std::move(order)), QStringLiteral("Ingenico Start Payment"));
    co_return;
}

// The bridge cannot abort a sale: the cancel gives the terminal a last moment to report, then
// stops waiting; a sale it may still complete is never taken as declined.
void IngenicoBridgeClient::cancelSale() { detached(cancel(), QStringLiteral("Ingenico Cancel")); }

QCoro::Task<void> IngenicoBridgeClient::startPayment() { co_await startPayment(currentOrder()); }

QCoro::Task<void> IngenicoBridgeClient::startPayment(SaleOrder order) {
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
        // Nothing reaches the bridge for a total that is no amount.
        if (!SaleAmount::payable(order.total)) throw AppError(SaleAmount::refusal(order.total));
        co_await connect();
        GVariables::paymentProvider().setStatus(TransactionStatus::Processing, GVariables::languageProvider().currentLanguage().inProgress);
        co_await _sendProducts(order.lines, order.total);
        // Written ahead: from here the bridge may charge a card.
        if (SaleJournal* journal = SaleJournal::ofThisRun()) journal->askingTerminal();
        co_await _sendPayment(order.total, order.paymentType);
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
    m_reader.reset();
    std::shared_ptr<TerminalSocket> socket = TerminalSocket::create();
    TerminalSocket* raw = socket.get();
    // What a connection receives is read as one text: its reads have no borders of their own.
    auto reader = std::make_shared<IngenicoAnswerReader>();
    QObject::connect(raw, &TerminalSocket::chunkReceived, raw, [this, raw, reader](const QByteArray& chunk) {
        // The sale's answer is on the disk before anything reads it.
        if (SaleJournal* journal = SaleJournal::ofThisRun(); journal && m_outcome.running() && raw == m_socket.get())
            journal->answerReceived(chunk);
        handleAnswer(reader->append(chunk));
    });
    QObject::connect(raw, &TerminalSocket::connectionError, raw, [this, raw](const QString& text) {
        TerminalOutcome::logErrorLater(connectionErrorStage, text);
        onConnectionLost(raw, text);
    });
    QObject::connect(raw, &TerminalSocket::peerClosed, raw, [this, raw] {
        onConnectionLost(raw, QStringLiteral("The card bridge ended the connection before it reported the outcome"));
    });
    QCoro::Task<void> opening = Presence::within(m_presence.token(), socket->open(host, port, connectTimeout));
    co_await std::move(opening);
    m_socket = socket;
    m_reader = std::move(reader);
}

QCoro::Task<void> IngenicoBridgeClient::_sendProducts(QList<ProductModel> lines, double total) {
    const Presence::Token present = m_presence.token();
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
        Presence::check(present);
    }
    if (m_socket) co_await send(IngenicoFrames::itemsFrame(items));
}

QCoro::Task<void> IngenicoBridgeClient::_sendPayment(double total, std::optional<PaymentTypes> paymentType) {
    Json payments = Json::array();
    payments.push_back(IngenicoFrames::paymentObject(total, paymentType));
    if (m_socket) co_await send(IngenicoFrames::paymentFrame(payments));
}

QCoro::Task<void> IngenicoBridgeClient::send(QByteArray frame) {
    std::shared_ptr<TerminalSocket> socket = m_socket;  // kept alive while writing
    QCoro::Task<void> writing = Presence::within(m_presence.token(), socket->write(std::move(frame), writeTimeout));
    co_await std::move(writing);
}

void IngenicoBridgeClient::stopWaiting() {
    m_answerTimer.stop();
    m_paymentSent = false;
}

void IngenicoBridgeClient::handleAnswer(const IngenicoAnswerReader::Result& read) {
    using Verdict = IngenicoAnswerReader::Verdict;
    if (read.undecodable > 0) {
        // Its markers are ASCII and still count; what could not be decoded is put on record.
        QString error = QStringLiteral("The bridge's answer holds %1 bytes that are not UTF-8, read as U+FFFD: %2")
                            .arg(read.undecodable)
                            .arg(QString::fromLatin1(read.undecodableBytes.toHex(' ').toUpper()));
        if (read.undecodable > read.undecodableBytes.size()) error += QStringLiteral(" ...");
        TerminalOutcome::logErrorLater(connectionErrorStage, error);
    }
    if (read.verdict == Verdict::None) return;
    const CurrentLanguageModel& texts = GVariables::languageProvider().currentLanguage();
    stopWaiting();
    if (read.verdict == Verdict::Paid) {
        if (m_outcome.running()) TerminalOutcome::logPaidAnswer(QStringLiteral("Ingenico Paid Answer"), read.answer);
        m_outcome.paid(texts.successfull);
    } else {
        m_outcome.failed(read.verdict == Verdict::Cancelled ? texts.paymentCancelled : texts.error);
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
