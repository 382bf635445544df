/*
 * Drives a card sale through a separate gateway program: it starts that program, opens a
 * connection for the sale, writes one "sale" message and lets the replies decide the outcome.
 * Replies travel from the socket through a reply reader to handleReply, which either updates the
 * progress text or ends the sale. When the result stays open (lost connection, timeout, unknown
 * status), sendCancel asks on a second connection, and m_asking marks that phase. m_outcome holds
 * whether a sale is running, and the handlers consult it so that late events do not steer timers
 * or connections. If the cancel brings no clear answer either, the sale ends as unconfirmed.
 */
#include "payment/worldline/WorldLineTimGatewayClient.h"

#include "payment/worldline/WorldLineTimReplyReader.h"

#include "core/Detached.h"
#include "core/GVariables.h"
#include "core/KioskConfig.h"
#include "core/LoggedOnFailure.h"
#include "core/LogService.h"
#include "core/SaleJournal.h"
#include "util/SaleAmount.h"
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

#include <algorithm>

namespace {
const QString startErrorStage = QStringLiteral("WorldLine Tim Start Payment Error");
const QString cancelErrorStage = QStringLiteral("WorldLine Tim Cancel Error");
const QString connectionErrorStage = QStringLiteral("Worline Payment Error");
const QString killErrorStage = QStringLiteral("Kill Processor For Worldline Error");

// The setting is resolved against the folder of the kiosk's executable, not the working directory;
// QDir::filePath returns an absolute path unchanged.
QString defaultGatewayProgram() {
    const QString relative = KioskConfig::text(KioskSetting::WorldlineTimGatewayProgram);
    return QDir(QCoreApplication::applicationDirPath()).filePath(relative);
}
}  // namespace

// Settings are read once, at construction. The reply limit is raised to at least 1, so a setting
// of 0 or -5 becomes 1.
WorldLineTimGatewayClient::WorldLineTimGatewayClient(std::unique_ptr<ProcessLauncher> launcher)
    : host(KioskConfig::text(KioskSetting::WorldlineTimHost)),
      port(quint16(KioskConfig::integer(KioskSetting::WorldlineTimPort))),
      gatewayProgram(defaultGatewayProgram()),
      saleTimeout(KioskConfig::seconds(KioskSetting::WorldlineTimSaleTimeoutSeconds)),
      cancelTimeout(KioskConfig::seconds(KioskSetting::WorldlineTimCancelTimeoutSeconds)),
      replyGap(KioskConfig::integer(KioskSetting::WorldlineTimReplyGapMs)),
      maxReplyBytes(std::max(1, KioskConfig::integer(KioskSetting::WorldlineTimMaxReplyBytes))),
      m_launcher(std::move(launcher)) {
    // Each start of a timer gives one timeout at most. The timers are also the context objects of
    // their connections, so the lambdas holding this are disconnected when the timers go.
    m_saleTimer.setSingleShot(true);
    m_cancelTimer.setSingleShot(true);
    QObject::connect(&m_saleTimer, &QTimer::timeout, &m_saleTimer, [this] { onSaleTimeout(); });
    QObject::connect(&m_cancelTimer, &QTimer::timeout, &m_cancelTimer, [this] { onCancelTimeout(); });
}

WorldLineTimGatewayClient::WorldLineTimGatewayClient() : WorldLineTimGatewayClient(std::make_unique<ProcessLauncher>()) {}

WorldLineTimGatewayClient::~WorldLineTimGatewayClient() = default;

// A whole amount keeps its fraction in the text: 12.00 is 1200 cents, divided by 10 is 120.0, and
// the message reads "sale;120.0".
QByteArray WorldLineTimGatewayClient::saleMessage(double amount) {
    // The gateway reads the amount in tenths of the major unit, as a floating-point text: the
    // shown amount, scaled from whole cents, so 19.99 is 199.9 and not 199.89999999999998.
    return QByteArrayLiteral("sale;") + QByteArray::fromStdString(Json(double(SaleAmount::cents(amount)) / 10.0).dump());
}

QCoro::Task<void> WorldLineTimGatewayClient::startGateway() {
    // A failed launch leaves the flag unset, so the next sale tries again.
    if (m_gatewayStarted) co_return;
    if (!m_launcher->start(gatewayProgram, gatewayArguments))
        throw AppError(QStringLiteral("The card gateway program could not be started (%1)").arg(QDir::toNativeSeparators(gatewayProgram)));
    m_gatewayStarted = true;
    // Tells open() that a refused connection may only mean the new program is not listening yet.
    m_awaitingGateway = true;
}

// The caller stores the returned socket. The handlers are wired before the connection is opened,
// so nothing received early is missed, and cancelConnection tells the journal and handleReply
// which of the two connections spoke.
QCoro::Task<std::shared_ptr<TerminalSocket>> WorldLineTimGatewayClient::open(bool cancelConnection) {
    std::shared_ptr<TerminalSocket> socket = TerminalSocket::create();
    // The handlers capture the plain pointer: a shared_ptr held by the socket's own connections
    // would keep the socket alive forever.
    TerminalSocket* raw = socket.get();
    // Bytes are gathered per connection; the reader goes with its socket.
    auto* reader = new WorldLineTimReplyReader(replyGap, raw);
    reader->maxBytes = maxReplyBytes;
    // The sale's replies are on the disk before anything reads them.
    QObject::connect(raw, &TerminalSocket::chunkReceived, raw, [this, cancelConnection](const QByteArray& chunk) {
        if (SaleJournal* journal = SaleJournal::ofThisRun(); journal && m_outcome.running())
            journal->answerReceived(chunk, cancelConnection ? QStringLiteral("cancel") : QStringLiteral("sale"));
    });
    // Must stay connected after the journal's handler: Qt calls slots in the order they were
    // connected, and append may lead to a reply being acted on.
    QObject::connect(raw, &TerminalSocket::chunkReceived, reader, &WorldLineTimReplyReader::append);
    QObject::connect(reader, &WorldLineTimReplyReader::overlong, raw, [this] {
        TerminalOutcome::logErrorLater(connectionErrorStage,
                                       QStringLiteral("The gateway sent more than %1 bytes without a pause; they were passed over").arg(maxReplyBytes));
    });
    QObject::connect(reader, &WorldLineTimReplyReader::replyReceived, raw,
                     [this, cancelConnection](const QString& text) { handleReply(text, cancelConnection); });
    // An undecodable reply is only logged; the sale keeps waiting under its running timer.
    QObject::connect(reader, &WorldLineTimReplyReader::unreadable, raw,
                     [] { TerminalOutcome::logErrorLater(connectionErrorStage, QStringLiteral("The gateway's reply is not valid UTF-8")); });
    // A reply the gateway wrote just before the connection ended is heard first.
    QObject::connect(raw, &TerminalSocket::connectionError, raw, [this, raw, reader](const QString& text) {
        reader->flush();
        TerminalOutcome::logErrorLater(connectionErrorStage, text);
        onSaleConnectionLost(raw);
    });
    QObject::connect(raw, &TerminalSocket::peerClosed, raw, [this, raw, reader] {
        reader->flush();
        // If the flushed reply already decided the sale, this call returns at once and no cancel
        // is sent.
        onSaleConnectionLost(raw);
    });
    const Presence::Token present = m_presence.token();
    // One deadline spans all attempts; each attempt gets only the time that is left.
    const QDeadlineTimer deadline(connectTimeout);
    for (;;) {
        try {
            QCoro::Task<void> opening = Presence::within(present, socket->open(host, port, SocketEvent::remaining(deadline)));
            co_await std::move(opening);
            break;
        } catch (const AppError&) {
            // Retries are for a freshly started gateway only, and only while more than one pause
            // still fits. With a pause of 500 ms and 400 ms left, the error goes to the caller.
            if (!m_awaitingGateway || deadline.remainingTime() <= startRetryInterval.count()) throw;
        }
        // The pause stands after the handler because C++ does not allow co_await inside a catch
        // block.
        co_await QCoro::sleepFor(startRetryInterval);
        // The client may have gone during the pause, so this comes before its members are used
        // again.
        Presence::check(present);
    }
    // The gateway has accepted a connection, so later failures are reported at the first attempt.
    // If no attempt succeeds the flag stays set, and the next open() retries too.
    m_awaitingGateway = false;
    co_return socket;
}

QCoro::Task<void> WorldLineTimGatewayClient::connect() {
    // The previous sale is over (the progress dialog is modal): its connections go, so that a
    // late reply on them cannot decide the next sale.
    m_socket.reset();
    m_cancelSocket.reset();
    // m_socket stays null until the connection is open, so a failure while opening reaches
    // startPayment as an exception and does not make onSaleConnectionLost send a cancel.
    m_socket = co_await open(false);
}

QCoro::Task<void> WorldLineTimGatewayClient::startSale(qint64 cents, SaleOrder) {
    // The sale runs on its own and this task does not wait for it. 1999 cents become 19.99 here,
    // and saleMessage turns them back into whole cents.
    detached(startPayment(double(cents) / 100.0), QStringLiteral("WorldLine Tim Start Payment"));
    co_return;
}

void WorldLineTimGatewayClient::cancelSale() { detached(cancel(), QStringLiteral("WorldLine Tim Cancel")); }

QCoro::Task<void> WorldLineTimGatewayClient::startPayment(double amount) {
    m_outcome.begin();
    // A sale that failed while a cancel was under way can leave m_asking set and the cancel timer
    // running; both would otherwise act on the new sale.
    stopWatching();
    // Refused before the gateway is started or contacted.
    if (!SaleAmount::payable(amount)) {
        const QString text = SaleAmount::refusal(amount);
        m_outcome.failed(text);
        throw AppError(text);
    }
    const auto notSent = [this](std::exception_ptr failure) {
        // The sale message did not get out: nothing was charged.
        const QString reason = AppError::textOf(failure);
        m_outcome.failed(TerminalOutcome::failureText(reason));
        return TerminalOutcome::logError(startErrorStage, reason);
    };
    co_await rethrowAfter([&]() -> QCoro::Task<void> {
        co_await startGateway();
        co_await connect();
        GVariables::paymentProvider().setStatus(TransactionStatus::Processing, GVariables::languageProvider().currentLanguage().inProgress);
        // Written ahead: from here the gateway may charge a card.
        if (SaleJournal* journal = SaleJournal::ofThisRun()) journal->askingTerminal();
        std::shared_ptr<TerminalSocket> socket = m_socket;  // kept alive while writing
        QCoro::Task<void> writing = Presence::within(m_presence.token(), socket->write(saleMessage(amount), writeTimeout));
        co_await std::move(writing);
    }, notSent);
    // During the write a reply may have ended the sale, or a cancel may have taken over with its
    // own timer; the sale timer must not start then.
    if (m_outcome.running() && !m_asking) m_saleTimer.start(saleTimeout);
}

QCoro::Task<void> WorldLineTimGatewayClient::cancel() {
    co_await loggedOnFailure(cancelErrorStage, [this]() -> QCoro::Task<void> {
        co_await sendCancel();
        LogModel event;
        // Records that the cancel message was written, not that the sale was cancelled; that is
        // settled in handleReply or onCancelTimeout.
        event.stage = QStringLiteral("Worldline Tim Cancelled");
        co_await GVariables::logService().sendLog(std::move(event));
    });
}

QCoro::Task<void> WorldLineTimGatewayClient::sendCancel() {
    // From here the sale ends with the cancel's answer, or as not confirmed once that answer is
    // overdue; the sale's connection is read meanwhile, so a success on it still counts.
    if (m_outcome.running() && !m_asking) {
        // Set before the first co_await, so that a timeout and a lost connection close together do
        // not both start a cancel.
        m_asking = true;
        m_saleTimer.stop();
        // Runs before the connection is opened, so the sale still ends if the gateway cannot be
        // reached for the cancel.
        m_cancelTimer.start(cancelTimeout);
    }
    // A repeated cancel at the kiosk replaces the earlier cancel connection but does not lengthen
    // the wait, as the timer was started only the first time.
    m_cancelSocket.reset();
    // The local pointer keeps the connection alive through the write, even if onCancelTimeout
    // drops m_cancelSocket meanwhile.
    std::shared_ptr<TerminalSocket> socket = co_await open(true);
    m_cancelSocket = socket;
    QCoro::Task<void> writing = Presence::within(m_presence.token(), socket->write(QByteArrayLiteral("cancel;0"), writeTimeout));
    co_await std::move(writing);
}

void WorldLineTimGatewayClient::killProcessor() {
    // Only a program this client started is stopped.
    if (!m_gatewayStarted) return;
    QString failure;
    try {
        m_launcher->stop();
        // A stop() that returns normally is not taken as proof that the program ended. Failures
        // are logged and not thrown to the caller.
        if (m_launcher->isRunning()) failure = QStringLiteral("The card gateway program did not stop");
    } catch (const std::exception& e) {
        failure = AppError::textOf(e);
    }
    if (!failure.isEmpty()) TerminalOutcome::logErrorLater(killErrorStage, failure);
}

// Ends the waiting only: connections and outcome are left to the caller.
void WorldLineTimGatewayClient::stopWatching() {
    m_saleTimer.stop();
    m_cancelTimer.stop();
    m_asking = false;
}

void WorldLineTimGatewayClient::handleReply(const QString& text, bool onCancelConnection) {
    const WorldLineTimResponse reply = convertResponseString(text);
    const CurrentLanguageModel& texts = GVariables::languageProvider().currentLanguage();
    // A reply without a status is progress: its display texts are shown joined by commas, and
    // neither timer is extended.
    if (!reply.status) {
        GVariables::paymentProvider().changeInProgressText(reply.display.isEmpty() ? texts.inProgress
                                                                                   : reply.display.join(QStringLiteral(", ")));
        return;
    }
    // Taken before the outcome is set below, because the later steps need to know whether this
    // reply ended a running sale.
    const bool wasRunning = m_outcome.running();
    if (!WorldLineTimReplyReader::isStatusWord(*reply.status)) {
        // Not "declined": the card may have been charged. Outside a sale it is only logged.
        TerminalOutcome::logErrorLater(QStringLiteral("Worldline Tim Unknown Status"),
                                       QStringLiteral("The gateway answered \"%1\"%2").arg(text, onCancelConnection ? QStringLiteral(" to the cancel") : QString()));
        if (!wasRunning) return;
        // An unknown status to the cancel leaves nothing further to ask, so the sale ends here as
        // unconfirmed.
        if (onCancelConnection) {
            stopWatching();
            m_socket.reset();
            m_cancelSocket.reset();
            m_outcome.unconfirmed(QStringLiteral("the card gateway answered the cancel with the unknown status \"%1\"").arg(*reply.status));
        } else if (!m_asking) {
            // On the sale's connection an unknown status decides nothing yet; the cancel's answer
            // is asked for, unless that is already under way.
            detached(sendCancel(), cancelErrorStage);
        }
        return;
    }
    if (*reply.status == QStringLiteral("success")) {
        if (wasRunning) TerminalOutcome::logPaidAnswer(QStringLiteral("Worldline Tim Paid Answer"), text);
        m_outcome.paid(QStringLiteral("success"));
    } else if (*reply.status == QStringLiteral("cancelled")) {
        m_outcome.cancelled(texts.paymentCancelled);
    } else if (!reply.other.isEmpty()) {
        // The display texts are run together without a separator: "A" and "B" give the general
        // error text followed by ": AB".
        m_outcome.failed(texts.error + QStringLiteral(": ") + reply.display.join(QString()));
    } else {
        m_outcome.failed(texts.paymentUnsuccessfull);
    }
    // A reply outside a running sale leaves timers and connections alone.
    if (!wasRunning) return;
    stopWatching();
    // The cancel's answer is known: the sale's connection has nothing more to tell.
    if (onCancelConnection) m_socket.reset();
}

void WorldLineTimGatewayClient::onSaleConnectionLost(TerminalSocket* socket) {
    // Losing the cancel connection does not match m_socket, and a loss while asking is passed
    // over; in both cases the cancel timer still bounds the wait.
    if (!m_outcome.running() || m_asking || !m_socket || socket != m_socket.get()) return;
    // The gateway may have charged the card before the connection ended: the cancel's answer
    // tells whether the sale ran to its end.
    detached(sendCancel(), cancelErrorStage);
}

// The timeout does not end the sale but starts the cancel, so the waits add up: with 180 s for the
// sale and 30 s for the cancel, the result may take about 210 s.
void WorldLineTimGatewayClient::onSaleTimeout() {
    if (!m_outcome.running() || m_asking) return;
    detached(sendCancel(), cancelErrorStage);
}

void WorldLineTimGatewayClient::onCancelTimeout() {
    if (!m_outcome.running()) return;
    stopWatching();
    // Both connections go before the outcome is set, so a reply arriving later cannot reach
    // handleReply.
    m_socket.reset();
    m_cancelSocket.reset();
    m_outcome.unconfirmed(QStringLiteral("the card gateway did not answer the cancel in time"));
}
