/*
 * Runs card payments on a CCV terminal over TCP, one connection for each request, and follows a
 * sale until its outcome is known. A sale goes from startPayment through a probe of the terminal
 * and the device channel to sendCardServiceRequest. Its answer returns through onRequestData and
 * dataListener, which hands it to the request's callback and to dataListenerChecker. m_sale holds
 * the sale being followed; when its answer is lost or overdue, askForOutcome has the terminal
 * repeat it a bounded number of times. m_recentSales outlives the sale, so that a charge reported
 * late can still be matched.
 */
#include "payment/ccv/CcvTerminalClient.h"

#include "core/GVariables.h"
#include "core/LoggedOnFailure.h"
#include "core/LogService.h"
#include "core/SaleJournal.h"
#include "core/NavigationService.h"
#include "payment/ccv/CCVResponseModel.h"
#include "payment/ccv/CcvCardOutcome.h"
#include "payment/ccv/CcvDeviceChannel.h"
#include "payment/ccv/CcvFrame.h"
#include "payment/ccv/CcvSocketConnect.h"
#include "payment/ccv/CcvTerminalAddress.h"
#include "util/SaleAmount.h"
#include "state/PaymentProvider.h"
#include "state/SettingProvider.h"
#include "state/TransactionStatus.h"
#include "core/ServiceDialogs.h"
#include "ui/KioskScreens.h"
#include "util/AppError.h"
#include "util/PeerInputGuard.h"
#include "core/Detached.h"
#include "core/KioskConfig.h"

#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <coroutine>
#include <vector>

namespace {

LogModel logEvent(const QString& stage, const QString& description, const std::optional<QString>& error) {
    LogModel e;
    e.stage = stage;
    e.description = description;
    e.error = error;
    return e;
}

// A log event nobody waits for.
void log(const QString& stage, const QString& description, const std::optional<QString>& error = std::nullopt) {
    detached(GVariables::logService().sendLog(logEvent(stage, description, error)), stage);
}

// None without a selected terminal, but a malformed port throws, so callers that must report the
// failure catch it.
std::optional<CcvTerminalAddress> selectedTerminal() { return CcvTerminalAddress::of(GVariables::settingProvider().paymentType()); }

// Defined in the second unnamed namespace further down, which is the same namespace within this
// source; dataListener needs it earlier.
std::optional<QString> chargedRequest(const CCVCardServiceResponse& answer);

// The mark lets whoever receives a message tell a socket failure from an answer's text or a
// configuration error.
QString marked(const QString& socketFailure) { return CcvTerminalClient::socketFailureMark + QStringLiteral(": ") + socketFailure; }

// The part of a device request's RequestID before its first point names the card request.
QString transactionPart(const QString& requestId) { return requestId.section(QLatin1Char('.'), 0, 0); }

// Suspends a coroutine for a time without blocking the event loop. The timer is tied to the
// context object: once that is destroyed the timer no longer fires, so the code after the wait
// never runs on a dead client.
struct Resume {
    QObject* context;
    std::chrono::milliseconds duration;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) const {
        QTimer::singleShot(duration, context, [waiting] { waiting.resume(); });
    }
    void await_resume() const noexcept {}
};

}  // namespace

CcvTerminalClient::CcvTerminalClient(QObject* parent)
    : QObject(parent),
      saleTimeout(KioskConfig::seconds(KioskSetting::CcvSaleTimeoutSeconds)),
      outcomeQueries(KioskConfig::integer(KioskSetting::CcvOutcomeQueries)),
      outcomeQueryInterval(KioskConfig::seconds(KioskSetting::CcvOutcomeQueryIntervalSeconds)),
      m_channel(new CcvDeviceChannel(this)) {
    // Both timers fire once for each start. askForOutcome starts the query timer anew with every
    // query, which keeps the count of queries and the waiting in step.
    m_saleTimer.setSingleShot(true);
    m_queryTimer.setSingleShot(true);
    connect(&m_saleTimer, &QTimer::timeout, this, &CcvTerminalClient::onSaleTimeout);
    connect(&m_queryTimer, &QTimer::timeout, this, &CcvTerminalClient::onOutcomeQueryTimeout);
    // A function is handed over, not a value, so a payment type selected later is followed without
    // rebuilding the channel. hostOf does not look at the port, so a malformed port does not throw
    // here.
    m_channel->setTerminalAddress([] { return CcvTerminalAddress::hostOf(GVariables::settingProvider().paymentType()); });
    m_channel->setRecovery([this](const QString& requestId) { detached(recovery(requestId), QStringLiteral("CVV Recovery")); });
    mainScreenRoute = [] { return KioskScreens::mainScreen(); };
}

CcvTerminalClient::~CcvTerminalClient() {
    // The sockets die with this object; their last signals must not reach a half-destroyed client.
    for (QTcpSocket* socket : findChildren<QTcpSocket*>()) socket->disconnect(this);
    // Frees the request records only. The sockets used as keys are children of this object and are
    // deleted later, by the QObject destructor.
    m_connections.clear();
}

QTcpSocket* CcvTerminalClient::terminalSocket() const { return m_terminalSocket.data(); }

QCoro::Task<void> CcvTerminalClient::wait(std::chrono::milliseconds duration) { co_await Resume{this, duration}; }

// --- the sale ------------------------------------------------------------------------------

QCoro::Task<void> CcvTerminalClient::startSale(qint64 cents, SaleOrder) {
    // Awaited: a terminal that cannot be reached fails the sale before it is under way.
    co_await startPayment(double(cents) / 100.0);
}

void CcvTerminalClient::cancelSale() { detached(cancelPayment(), QStringLiteral("CCV Cancel Payment")); }

// Returning normally means that the request was handed to a task of its own, not that anything was
// paid; the result comes later through m_outcome. The previous sale is ended first, so that its
// connections and timers cannot act on the new one.
QCoro::Task<void> CcvTerminalClient::startPayment(double amount) {
    endPreviousSale();
    m_outcome.begin();
    // Kept beyond this call because printLastTicketBeforePayment starts the same sale again with
    // it.
    m_saleAmount = amount;
    // Checked before the terminal is even probed: such an amount is never asked for.
    if (!SaleAmount::payable(amount)) {
        const QString text = SaleAmount::refusal(amount);
        m_outcome.failed(text);
        throw AppError(text);
    }
    const bool reachable = co_await checkTerminalConnection();
    if (!reachable) {
        const QString text = QStringLiteral("There is not any device near here or the device is busy");
        m_outcome.failed(text);
        throw AppError(text);
    }
    // Without the device channel the terminal cannot show its prompts or finish the sale:
    // nothing is sent.
    if (!co_await m_channel->createServer()) {
        const QString text = m_channel->listenFailure();
        m_outcome.failed(text);
        throw AppError(text);
    }
    Callbacks callbacks;
    // This callback handles the success of the card payment; refusals and cancellations are
    // handled by dataListenerChecker, which sees the same answer.
    callbacks.cardResponse = [this](CCVCardServiceResponse answer) { return checkPaymentResponse(std::move(answer)); };
    detached(sendCardServiceRequest(amount, std::move(callbacks)), QStringLiteral("CCV Card Payment"));
}

// Has three results: true when the terminal accepted a connection, false when no terminal is
// selected, and an exception when the port is malformed or the connection fails. The probe is
// closed again at once, since the request opens a connection of its own.
QCoro::Task<bool> CcvTerminalClient::checkTerminalConnection() {
    std::optional<QString> failure;
    std::optional<CcvTerminalAddress> address;
    try {
        address = selectedTerminal();
    } catch (const std::exception& e) {
        // Only the text is kept here, because C++ does not allow co_await inside a catch block;
        // the log is awaited below.
        failure = AppError::textOf(e);
    }
    if (!failure && !address) co_return false;
    if (!failure) {
        QTcpSocket probe;
        failure = co_await CcvSocketConnect::open(&probe, address->host, address->port, connectTimeout);
        probe.abort();
    }
    if (failure) {
        co_await GVariables::logService().sendLog(logEvent(QStringLiteral("CVV Check Terminal Error"), QString(), failure));
        throw AppError(*failure);
    }
    co_return true;
}

void CcvTerminalClient::endPreviousSale() {
    m_saleTimer.stop();
    m_queryTimer.stop();
    m_sale.reset();
    // The sockets are collected before any is closed, because closeRequestConnection erases from
    // m_connections and would invalidate the iterator of the loop. Status requests and ticket
    // reprints are left out and go on.
    std::vector<QTcpSocket*> left;
    for (const auto& [socket, connection] : m_connections)
        if (connection->type == CcvCardOutcome::cardPayment || connection->type == CcvCardOutcome::abortRequest ||
            connection->type == CcvCardOutcome::repeatLastMessage)
            left.push_back(socket);
    if (left.empty()) return;
    log(QStringLiteral("CCV Previous Sale Ended"), QStringLiteral("%1 request connections of the previous sale closed").arg(left.size()));
    for (QTcpSocket* socket : left) {
        // Aborting a connected socket emits disconnected. Without this step onRequestEnd could
        // take a connection dropped on purpose for a lost answer and start a recovery.
        socket->disconnect(this);
        closeRequestConnection(socket);
    }
}

QSet<QString> CcvTerminalClient::awaitedRequestIds() const {
    // The fixed ids of the status request and of the last-ticket repeat are never a sale's.
    QSet<QString> taken{QString::fromLatin1(CcvDocuments::statusRequestId), QString::fromLatin1(CcvDocuments::lastTicketRequestId)};
    for (const PastSale& sale : m_recentSales) taken.insert(sale.requestId);
    for (const auto& [socket, connection] : m_connections) taken.insert(transactionPart(connection->requestId));
    return taken;
}

QCoro::Task<void> CcvTerminalClient::sendCardServiceRequest(double amount, Callbacks callbacks) {
    CcvDocuments::CardPayment payment = m_documents.cardPayment(amount, awaitedRequestIds());
    // Recorded before anything is sent, so that a charge reported at any later moment finds its
    // sale. The oldest entries drop out beyond recentSalesKept, and a charge reported for one of
    // those then counts as unknown.
    m_recentSales.append(PastSale{payment.requestId, SaleAmount::cents(amount), false});
    while (m_recentSales.size() > recentSalesKept) m_recentSales.removeFirst();
    // Unlike m_sale, this id is not cleared when the sale ends, so an abort can still name the
    // last request.
    m_lastRequestId = payment.requestId;
    m_saleTimer.stop();
    m_queryTimer.stop();
    // Must be set before sendDataToTerminal runs, because isSaleExchange recognises the card
    // payment by comparing its id with m_sale. The new sale starts with no connection, not yet
    // asking for its outcome and with 0 queries sent.
    m_sale = Sale{payment.requestId, {}, false, 0};
    // Written ahead: from here the terminal may charge a card under this RequestID.
    if (SaleJournal* journal = SaleJournal::ofThisRun()) journal->askingTerminal(payment.requestId);
    co_await sendDataToTerminal(payment.requestId, CcvCardOutcome::cardPayment, std::move(payment.document), std::move(callbacks));
}

// The abort carries the RequestID of the payment it cancels but travels on a connection of its
// own, while the payment's connection stays open for its answer. No callbacks are given, so the
// abort's answer is judged by dataListenerChecker alone.
QCoro::Task<void> CcvTerminalClient::cancelPayment() {
    if (!m_lastRequestId) throw AppError(QStringLiteral("Unkown Payment Id"));
    const QString requestId = *m_lastRequestId;
    co_await sendDataToTerminal(requestId, CcvCardOutcome::abortRequest, m_documents.abort(requestId), Callbacks{});
}

// --- one request on a connection of its own -------------------------------------------------

QCoro::Task<void> CcvTerminalClient::sendDataToTerminal(QString requestId, QString type, QString document, Callbacks callbacks) {
    // The strings are parameters by value because this coroutine suspends: references to a
    // caller's temporaries could dangle once it resumes.
    const QByteArray frame = CcvFrame::encode(document);
    const bool listening = co_await m_channel->createServer();
    // Worked out now because requestId and type are moved into openRequestConnection below and
    // cannot be compared afterwards.
    const bool salePayment = type == CcvCardOutcome::cardPayment && isSaleExchange(type, requestId);
    if (!listening) {
        // The terminal could not reach the kiosk's devices: nothing is sent, and the exchange
        // hears why as it hears a socket failure (the status check shows it).
        if (callbacks.message) callbacks.message(marked(m_channel->listenFailure()));
        if (salePayment && followingSale()) {
            endSale();
            m_outcome.failed(m_channel->listenFailure());
        }
        co_return;
    }
    QTcpSocket* socket = co_await openRequestConnection(std::move(requestId), std::move(type), std::move(callbacks));
    if (socket) {
        socket->write(frame);
        if (salePayment && followingSale()) {
            m_sale->connection = socket;
            // The time allowed for the sale starts with the written request, so a slow connection
            // does not shorten it. When it runs out the sale is not failed: onSaleTimeout starts
            // asking for the outcome.
            m_saleTimer.start(saleTimeout);
        }
        co_return;
    }
    if (salePayment && followingSale()) {
        // The request was never written, so no card can have been charged under it. The sale can
        // fail at once, without the queries that a lost answer needs.
        endSale();
        m_outcome.failed(QStringLiteral("The card terminal could not be reached"));
    }
}

// Returns a connected socket that is already registered in m_connections, or null. The socket
// belongs to this object, so callers must not delete it. A failed attempt is told to the callbacks
// and logged, while a missing terminal selection returns null without either.
QCoro::Task<QTcpSocket*> CcvTerminalClient::openRequestConnection(QString requestId, QString type, Callbacks callbacks) {
    std::optional<QString> failure;
    bool socketFailure = false;
    std::optional<CcvTerminalAddress> address;
    try {
        address = selectedTerminal();
    } catch (const std::exception& e) {
        failure = AppError::textOf(e);
    }
    if (!failure && !address) co_return nullptr;

    auto* socket = new QTcpSocket(this);
    if (!failure) {
        failure = co_await CcvSocketConnect::open(socket, address->host, address->port, connectTimeout);
        socketFailure = failure.has_value();
    }
    if (failure) {
        socket->deleteLater();
        if (callbacks.status) callbacks.status(QStringLiteral("Connection failed."));
        // Only a failure of the socket itself gets the mark; a malformed port is passed on as
        // plain text.
        if (callbacks.message) callbacks.message(socketFailure ? marked(*failure) : *failure);
        co_await GVariables::logService().sendLog(logEvent(QStringLiteral("CVV Socket Connection Error"), QString(), failure));
        co_return nullptr;
    }

    m_terminalSocket = socket;
    if (callbacks.status) callbacks.status(QStringLiteral("Connected to %1:%2.").arg(address->host).arg(address->port));
    auto connection = std::make_unique<RequestConnection>();
    connection->requestId = std::move(requestId);
    connection->type = std::move(type);
    connection->callbacks = std::move(callbacks);
    // Registered before the signals are connected, because the handlers find their request through
    // this map and return without doing anything when it has no entry.
    m_connections[socket] = std::move(connection);
    connect(socket, &QTcpSocket::readyRead, this,
            PeerInputGuard::guarded("The CCV answer handler", [this, socket] { onRequestData(socket); }));
    connect(socket, &QTcpSocket::errorOccurred, this,
            PeerInputGuard::guarded("The CCV connection error handler", [this, socket](QAbstractSocket::SocketError error) {
                // The terminal closing the connection is its normal end, reported by disconnected().
                if (error == QAbstractSocket::RemoteHostClosedError) return;
                onRequestError(socket, socket->errorString());
            }));
    connect(socket, &QTcpSocket::disconnected, this,
            PeerInputGuard::guarded("The CCV connection end handler", [this, socket] { onRequestEnd(socket); }));
    co_return socket;
}

// The socket is deleted later and not at once, because this also runs inside handlers of the
// socket's own signals. Callers disconnect those signals first, since abort may emit disconnected.
void CcvTerminalClient::closeRequestConnection(QTcpSocket* socket) {
    m_connections.erase(socket);
    // A newer request may have taken this place in the meantime, and its socket must stay.
    if (m_terminalSocket == socket) m_terminalSocket.clear();
    socket->abort();
    socket->deleteLater();
}

void CcvTerminalClient::onRequestData(QTcpSocket* socket) {
    const auto found = m_connections.find(socket);
    if (found == m_connections.end()) return;
    RequestConnection& connection = *found->second;
    const QByteArray chunk = socket->readAll();
    if (chunk.isEmpty()) return;
    connection.receivedData = true;
    // Any bytes at all prove that the terminal responds, so the row of silent requests counted by
    // startSilentRecovery is broken.
    m_silentRecoveries = 0;
    // An answer may arrive in several chunks: it is read once its frame is complete.
    const CcvFrameReader::Result result = connection.reader.append(chunk);
    if (result.error) log(QStringLiteral("CCV Data Listener Error"), CcvFrame::byteList(chunk), *result.error);
    // Decided once, before the loop: a frame that settles the sale resets m_sale, and the question
    // would then be answered with no for the remaining frames of the same chunk, which would miss
    // the journal.
    const bool ofTheSale = isSaleExchange(connection.type, connection.requestId);
    for (const QByteArray& frame : result.frames) {
        // The sale's answer is on the disk before anything reads it.
        if (SaleJournal* journal = SaleJournal::ofThisRun(); journal && ofTheSale) journal->answerReceived(frame);
        // Only ever set to true, so an unreadable frame after a good one does not make the answer
        // count as lost.
        if (dataListener(frame, connection)) connection.cardAnswerRead = true;
    }
}

void CcvTerminalClient::onRequestError(QTcpSocket* socket, const QString& error) {
    const auto found = m_connections.find(socket);
    if (found == m_connections.end()) return;
    // The record is moved out of the map because closeRequestConnection erases the entry, while
    // the type and id are still needed below.
    const std::unique_ptr<RequestConnection> connection = std::move(found->second);
    socket->disconnect(this);
    if (connection->callbacks.status) connection->callbacks.status(QStringLiteral("Disconnected (Error)."));
    if (connection->callbacks.message) connection->callbacks.message(QStringLiteral("Error: ") + marked(error));
    log(QStringLiteral("CVV Socket Connect Error"), QString(), error);
    // Only the failed connection is closed; another request's connection goes on.
    closeRequestConnection(socket);
    if (isSaleExchange(connection->type, connection->requestId)) {
        // The card payment went out and may have been charged: its outcome is asked for. A
        // failed repeat is asked again when its answer is overdue.
        if (connection->type == CcvCardOutcome::cardPayment && !connection->cardAnswerRead) saleAnswerLost();
        return;
    }
    // Another exchange failing (an abort, a reprint) says nothing about a running sale.
    if (followingSale()) return;
    m_outcome.failed(error);
    // With no sale being followed, no query timer would ask again after a failed repeat, so
    // another attempt is started here within the limit for silent recoveries.
    if (connection->type == CcvCardOutcome::repeatLastMessage) startSilentRecovery(connection->requestId);
}

void CcvTerminalClient::onRequestEnd(QTcpSocket* socket) {
    const auto found = m_connections.find(socket);
    if (found == m_connections.end()) return;
    // A terminal may close right after its last bytes. Reading them first keeps an answer that did
    // arrive from being taken for a lost one.
    if (socket->bytesAvailable() > 0) onRequestData(socket);
    const std::unique_ptr<RequestConnection> connection = std::move(found->second);
    socket->disconnect(this);
    if (connection->reader.hasPending())
        log(QStringLiteral("CCV Data Listener Error"), CcvFrame::byteList(connection->reader.pending()),
            QStringLiteral("The connection ended inside an answer"));
    if (!connection->receivedData)
        log(QStringLiteral("CVV Socket Can not Retrive Data"), QString(), QStringLiteral("Socket worked but didn't retrived any data"));
    if (isSaleExchange(connection->type, connection->requestId)) {
        // A card payment that ended without a readable answer may have been charged; a repeat
        // without one is asked again when its answer is overdue.
        if (connection->type == CcvCardOutcome::cardPayment && !connection->cardAnswerRead) saleAnswerLost();
    } else if (!connection->receivedData) {
        // Outside a sale only complete silence triggers a repeat; an answer that was received but
        // could not be used is just logged.
        startSilentRecovery(connection->requestId);
    }
    if (connection->callbacks.status) connection->callbacks.status(QStringLiteral("Disconnected (Done)."));
    closeRequestConnection(socket);
}

void CcvTerminalClient::startSilentRecovery(const QString& requestId) {
    // The repeat sent by a recovery can itself end in silence and lead back here, so without this
    // limit a mute terminal would be asked forever.
    if (m_silentRecoveries >= maxSilentRecoveries) {
        log(QStringLiteral("CVV Recovery Stopped"), requestId,
            QStringLiteral("The terminal ended %1 requests in a row without an answer").arg(m_silentRecoveries));
        return;
    }
    ++m_silentRecoveries;
    detached(recovery(requestId), QStringLiteral("CVV Recovery"));
}

// Returns true only when the frame held a card answer that may be used for this request. Frames
// that cannot be decoded or parsed are logged and give false, as do foreign answers. The result
// becomes cardAnswerRead, and a card payment whose connection ends without it goes on to outcome
// queries.
bool CcvTerminalClient::dataListener(const QByteArray& frame, const RequestConnection& connection) {
    try {
        const QString text = CCVResponseModel::decodePayload(CcvFrame::payloadOf(frame));
        const CCVResponseModel model = CCVResponseModel::fromXml(text);
        if (connection.callbacks.message) connection.callbacks.message(text);
        // Every request but the status request is answered with a card answer; anything else
        // tells nothing of it, and a sale waits for its outcome as for a lost answer.
        if (!model.cardServiceResponse && connection.type != CcvCardOutcome::getStatus)
            log(QStringLiteral("CCV Data Listener Error"), CcvFrame::byteList(frame), QStringLiteral("The answer holds no card service response"));
        // A card answer counts only for the request it names. The status request's answer is
        // read whatever it is (a card answer there means a ready terminal).
        if (model.cardServiceResponse && connection.type != CcvCardOutcome::getStatus &&
            !belongsTo(*model.cardServiceResponse, connection)) {
            // Leaves before the response callbacks and the checker, so a success meant for another
            // request cannot pay the running sale.
            foreignAnswer(*model.cardServiceResponse, connection);
            return false;
        }
        if (connection.callbacks.serviceResponse) {
            if (model.serviceResponse) log(QStringLiteral("CCV Service Response"), JsonRead::dump(model.serviceResponse->toJson()));
            // An answer without a service response still calls the callback, with an empty record,
            // so the caller is not left waiting.
            detached(connection.callbacks.serviceResponse(model.serviceResponse.value_or(ccv::ServiceResponse{})),
                     QStringLiteral("CCV Service Response"));
        } else if (connection.callbacks.cardResponse) {
            if (model.cardServiceResponse) {
                // A card answer that says the card was charged is the record of that charge.
                LogModel event = logEvent(QStringLiteral("CCV Card Service Response"), JsonRead::dump(model.cardServiceResponse->toJson()), std::nullopt);
                event.charge = chargedRequest(*model.cardServiceResponse).has_value();
                detached(GVariables::logService().sendLog(std::move(event)), QStringLiteral("CCV Card Service Response"));
            }
            detached(connection.callbacks.cardResponse(model.cardServiceResponse.value_or(CCVCardServiceResponse{})),
                     QStringLiteral("CCV Card Service Response"));
        }
        // Runs in addition to the callback and after it has been started. For a card payment the
        // callback has by then taken a success and ended the sale, and this call finds nothing
        // left to settle.
        if (model.cardServiceResponse)
            detached(dataListenerChecker(*model.cardServiceResponse, connection.type, connection.requestId),
                     QStringLiteral("CVV socket Data Listener Check Error"));
        return model.cardServiceResponse.has_value();
    } catch (const std::exception& e) {
        log(QStringLiteral("CCV Data Listener Error"), QString(), AppError::textOf(e));
    }
    return false;
}

// --- judging the answers ------------------------------------------------------------------

namespace {

// The card payment an answer says was charged: a card payment's own success, or a repeat
// whose original header names a successful card payment; none otherwise.
std::optional<QString> chargedRequest(const CCVCardServiceResponse& answer) {
    // An empty string and none differ here: empty means that a charge is reported but its request
    // is not named, none means that no charge is reported.
    const QString success = QStringLiteral("Success");
    if (answer.overallResult == success && answer.requestType.value_or(QString()) == CcvCardOutcome::cardPayment)
        return answer.requestID.value_or(QString());
    const std::optional<ccv::OriginalHeader>& header = answer.originalHeader;
    // A header that leaves out its request type is taken as a card payment, but a tender must then
    // also be present. The id is cut at its first point, so a header naming 31.2 counts for sale
    // 31.
    if (header && header->overallResult == success && header->requestType.value_or(CcvCardOutcome::cardPayment) == CcvCardOutcome::cardPayment &&
        answer.tender)
        return transactionPart(header->requestID.value_or(QString()));
    return std::nullopt;
}

std::optional<QString> approvedAmountOf(const CCVCardServiceResponse& answer) {
    if (answer.tender && answer.tender->totalAmount) return answer.tender->totalAmount->value.value_or(QString());
    return std::nullopt;
}

}  // namespace

bool CcvTerminalClient::belongsTo(const CCVCardServiceResponse& answer, const RequestConnection& connection) {
    // A terminal that leaves its answers' WorkstationID out is still heard; one naming another
    // workstation answers someone else.
    return answer.requestID == connection.requestId &&
           (!answer.workstationID || *answer.workstationID == QLatin1String(CcvDocuments::workstationId));
}

void CcvTerminalClient::foreignAnswer(const CCVCardServiceResponse& answer, const RequestConnection& connection) {
    const QString json = JsonRead::dump(answer.toJson());
    log(QStringLiteral("CCV Foreign Answer"), json,
        QStringLiteral("The answer names request %1 of workstation %2, but came for %3 %4; it decides nothing for the running sale")
            .arg(answer.requestID.value_or(QStringLiteral("(none)")), answer.workstationID.value_or(QStringLiteral("(none)")),
                 connection.type, connection.requestId));
    // The answer decides nothing for this request, yet money may have been taken, so a charge in
    // it is still reported.
    reportStrayCharge(answer);
}

// Tells three cases apart for an answer that no running sale accepts. No charge, or a repeat for a
// sale already marked paid, reports nothing. A charge for an unpaid sale still in m_recentSales is
// reported as one without a ticket. Any other charge is reported as unknown, also when the id
// matches but another workstation is named.
void CcvTerminalClient::reportStrayCharge(const CCVCardServiceResponse& answer) {
    const std::optional<QString> charged = chargedRequest(answer);
    if (!charged) return;
    const auto own = std::find_if(m_recentSales.cbegin(), m_recentSales.cend(), [&](const PastSale& s) { return s.requestId == *charged; });
    // A repeat of an answer whose sale was paid (and its ticket tried) is nothing new.
    const bool ours = !answer.workstationID || *answer.workstationID == QLatin1String(CcvDocuments::workstationId);
    if (own != m_recentSales.cend() && own->paid && ours) return;
    const QString approved = approvedAmountOf(answer).value_or(QStringLiteral("an unknown amount"));
    const QString approval = answer.tender && answer.tender->authorisation ? answer.tender->authorisation->approvalCode.value_or(QString()) : QString();
    LogModel event;
    event.request = answer.toJson();
    event.charge = true;
    if (own != m_recentSales.cend() && ours) {
        event.stage = QStringLiteral("CCV Charge Without Ticket");
        event.description = QStringLiteral("Sale %1 of this kiosk, asked %2, ended without a ticket").arg(own->requestId, SaleAmount::text(own->cents));
        event.error = QStringLiteral("The card terminal reports sale %1 charged %2 (approval %3) after the kiosk had ended it; no ticket was written for it")
                          .arg(own->requestId, approved, approval);
    } else {
        event.stage = QStringLiteral("CCV Unknown Charge");
        event.description = JsonRead::dump(answer.toJson());
        event.error = QStringLiteral("The card terminal reports request %1 of workstation %2 charged %3 (approval %4); no sale of this kiosk has that request")
                          .arg(charged->isEmpty() ? QStringLiteral("(none)") : *charged, answer.workstationID.value_or(QStringLiteral("(none)")),
                               approved, approval);
    }
    detached(GVariables::logService().sendLog(std::move(event)), QStringLiteral("CCV Foreign Answer"));
}

void CcvTerminalClient::reportPaid(const CCVCardServiceResponse& answer) {
    // Read before endSale clears m_sale. The sale's own id is preferred; the answer's id serves
    // only when no sale is being followed.
    const QString requestId = m_sale ? m_sale->requestId : answer.requestID.value_or(QString());
    for (PastSale& sale : m_recentSales)
        if (sale.requestId == requestId) sale.paid = true;
    endSale();
    m_outcome.paid(QStringLiteral("Success"), std::make_shared<const CCVCardServiceResponse>(answer), approvedAmountOf(answer),
                   answer.cardData());
}

QCoro::Task<void> CcvTerminalClient::checkPaymentResponse(CCVCardServiceResponse answer) {
    if (answer.overallResult == CcvCardOutcome::printLastTicket && answer.requestID) {
        // Without its type the answer cannot be taken further; the checker still reprints.
        if (!answer.requestType) co_return;
        std::optional<QString> repeated = answer.originalHeader ? answer.originalHeader->requestID : std::nullopt;
        // The repeat gets no callback, so its answer reaches only dataListenerChecker, which
        // starts the reprint when the answer names the transaction kept in m_unknownTransaction.
        co_await repeatLastMessage(repeated.value_or(QString::fromLatin1(CcvDocuments::lastTicketRequestId)), {});
    } else if (answer.overallResult == QLatin1String("Success")) {
        // Only the running sale's own card payment is paid by its answer.
        if (!followingSale() || answer.requestID != m_sale->requestId) {
            // Giving up on the outcome queries ends the sale but leaves the card payment's
            // connection open, so its success can still arrive here. It is then reported as a
            // charge and does not bring the sale back.
            log(QStringLiteral("CCV Late Outcome"), JsonRead::dump(answer.toJson()),
                QStringLiteral("A card answer for request %1 arrived with no sale of that request running").arg(answer.requestID.value_or(QString())));
            reportStrayCharge(answer);
            co_return;
        }
        reportPaid(answer);
    }
}

QCoro::Task<void> CcvTerminalClient::dataListenerChecker(CCVCardServiceResponse answer, QString type, QString requestId) {
    // The judging runs as an inner task so that a failure in it comes back as a value and can be
    // logged after the block.
    const std::exception_ptr failure = co_await caughtFailure([&]() -> QCoro::Task<void> {
        // On a repeat, o says how the repeat itself went, while h and r name the original request
        // and its result. The two results can differ: a repeat may succeed in reporting a payment
        // that failed.
        const std::optional<QString>& o = answer.overallResult;
        const std::optional<QString> h = answer.originalHeader ? answer.originalHeader->requestID : std::nullopt;
        const std::optional<QString> r = answer.originalHeader ? answer.originalHeader->overallResult : std::nullopt;
        const CcvCardOutcome outcome = CcvCardOutcome::judge(o, type);
        // A repeat for the running sale is read like its card answer; the rules for other
        // repeats (busy terminal, ticket reprint) do not apply to it.
        const bool recoveredSale = type == CcvCardOutcome::repeatLastMessage && isSaleExchange(type, requestId);
        if (outcome.kind == CcvCardOutcome::Kind::PrintLastTicket) {
            // Remembers which transaction still lacks its ticket, so that the answer to a later
            // repeat can be matched with it and reprinted.
            m_unknownTransaction = UnkownTransactionModel{h};
        } else if (recoveredSale) {
            judgeRecoveredSale(answer);
        } else if (type == CcvCardOutcome::repeatLastMessage) {
            if (o == QLatin1String("ValidationError")) {
                m_recoveryCount = 0;
                resetUnknownTransaction();
            } else if (m_recoveryCount < 10 && (r == QLatin1String("DeviceUnavailable") || r == QLatin1String("Management"))) {
                // The count stops a terminal that stays busy from being asked without end: after
                // ten repeats in a row the next busy answer falls through to the branches below,
                // which set the count back to 0.
                ++m_recoveryCount;
                detached(recovery(h), QStringLiteral("CVV Recovery"));
            } else if (h && m_unknownTransaction && h == m_unknownTransaction->requestID) {
                detached(ticketRePrint(*h, {}), QStringLiteral("CCV Ticket Reprint"));
                m_recoveryCount = 0;
            } else {
                m_recoveryCount = 0;
                resetUnknownTransaction();
            }
        }

        const QString json = JsonRead::dump(answer.toJson());
        log(QStringLiteral("CVV Socket Response"), QString(), json);
        // A cancellation shows in two ways: in the answer to the abort request, or in an answer
        // whose own result is Aborted. Either counts only when the judge calls it a success.
        const bool confirmsCancel =
            (type == CcvCardOutcome::abortRequest || o == QLatin1String("Aborted")) && outcome.kind == CcvCardOutcome::Kind::Success;
        if (outcome.kind == CcvCardOutcome::Kind::Error) {
            log(QStringLiteral("CVV Socket Response Error"), QString(), json);
            // An abort the terminal refuses ("no transaction found") while the card payment is
            // still out says nothing about the sale: it may have just been paid. Its own
            // answer, or the repeat of it, decides.
            if (type != CcvCardOutcome::abortRequest || !followingSale()) {
                if (type == CcvCardOutcome::cardPayment) endSale();
                m_outcome.failed(outcome.text);
            }
        } else if (confirmsCancel) {
            log(QStringLiteral("CVV AbortRequest Success"), QString(), json);
            endSale();
            m_outcome.cancelled(outcome.text);
        } else if (outcome.kind == CcvCardOutcome::Kind::PrintLastTicket) {
            // The card payment is answered without being run: a new one follows the reprint.
            endSale();
            // m_outcome is not ended here: the customer's sale goes on under a new request once
            // the reprint has had its time.
            co_await printLastTicketBeforePayment();
        }
    });
    if (failure) log(QStringLiteral("CVV socket Data Listener Check Error"), QString(), AppError::textOf(failure));
}

// --- the outcome of a sale whose answer was lost ------------------------------------------

bool CcvTerminalClient::isSaleExchange(const QString& type, const QString& requestId) const {
    // Decides whether losing an exchange puts the running sale in doubt. An abort carries the same
    // id but is excluded, because its connection says nothing about whether the card was charged.
    if (!followingSale()) return false;
    if (type != CcvCardOutcome::cardPayment && type != CcvCardOutcome::repeatLastMessage) return false;
    return transactionPart(requestId) == m_sale->requestId;
}

// Callers that settle the outcome call this before they tell m_outcome, so code reacting to the
// report finds no sale being followed. It clears the requestId in m_sale, so whoever still needs
// that id copies it first.
void CcvTerminalClient::endSale() {
    m_saleTimer.stop();
    m_queryTimer.stop();
    m_sale.reset();
}

void CcvTerminalClient::saleAnswerLost() {
    if (!followingSale()) return;
    m_sale->connection.clear();
    // When queries are already under way their timer brings the next one; asking here as well
    // would use up the limit too early.
    if (!m_sale->asking) askForOutcome();
}

// The card payment's connection stays open, so its own answer can still settle the sale while the
// queries run.
void CcvTerminalClient::onSaleTimeout() {
    if (!followingSale() || m_sale->asking) return;
    log(QStringLiteral("CVV Sale Answer Overdue"), m_sale->requestId);
    askForOutcome();
}

void CcvTerminalClient::onOutcomeQueryTimeout() { askForOutcome(); }

void CcvTerminalClient::askForOutcome() {
    if (!followingSale()) return;
    m_sale->asking = true;
    m_saleTimer.stop();
    // Checked before the count goes up, so the last query also gets its full interval. With
    // outcomeQueries at 3, calls one to three each send a repeat, and the fourth, one interval
    // after the third, ends the sale as unconfirmed.
    if (m_sale->queries >= outcomeQueries) {
        // Copied because endSale destroys the sale that owns it, and the text for m_outcome is
        // built after that.
        const QString requestId = m_sale->requestId;
        log(QStringLiteral("CVV Recovery Stopped"), requestId,
            QStringLiteral("The terminal did not report the outcome after %1 requests").arg(m_sale->queries));
        endSale();
        m_outcome.unconfirmed(QStringLiteral("the card terminal did not report the outcome of request %1").arg(requestId));
        return;
    }
    ++m_sale->queries;
    // Started before the repeat goes out, so a repeat that cannot connect or gets no usable answer
    // is still followed by the next one.
    m_queryTimer.start(outcomeQueryInterval);
    detached(recovery(m_sale->requestId), QStringLiteral("CVV Recovery"));
}

// Needs a running sale, which dataListenerChecker ensures through isSaleExchange. Returning
// without a decision leaves the query timer running, and that timer asks again. A header that has
// a result but no RequestID is accepted, as belongsTo has already tied the answer to this sale's
// repeat.
void CcvTerminalClient::judgeRecoveredSale(const CCVCardServiceResponse& answer) {
    const std::optional<QString> h = answer.originalHeader ? answer.originalHeader->requestID : std::nullopt;
    const std::optional<QString> r = answer.originalHeader ? answer.originalHeader->overallResult : std::nullopt;
    // Without the original header, or naming another transaction, or with the terminal still
    // busy, the answer tells nothing yet: the terminal is asked again while the bounds allow.
    if (!r || (h && transactionPart(*h) != m_sale->requestId)) return;
    if (*r == QLatin1String("DeviceUnavailable") || *r == QLatin1String("Management") || *r == CcvCardOutcome::printLastTicket) return;
    if (*r == QLatin1String("Success")) {
        reportPaid(answer);
        return;
    }
    // The original result is judged as that of a card payment, not of the repeat that carried it,
    // so the customer gets the text for the failed payment.
    const CcvCardOutcome outcome = CcvCardOutcome::judge(r, CcvCardOutcome::cardPayment);
    endSale();
    m_outcome.failed(outcome.text);
}

// --- recovery and reprints ------------------------------------------------------------------

QCoro::Task<void> CcvTerminalClient::recovery(std::optional<QString> requestId) {
    if (!requestId) co_return;
    co_await GVariables::logService().sendLog(logEvent(QStringLiteral("CVV Recovery Started"), *requestId, std::nullopt));
    // The terminal repeats answers to card requests, so the id of a device request is cut back
    // first: 31.2 asks for 31.
    co_await repeatLastMessage(transactionPart(*requestId), {});
}

QCoro::Task<void> CcvTerminalClient::repeatLastMessage(std::optional<QString> requestId,
                                                       std::function<QCoro::Task<void>(CCVCardServiceResponse)> response) {
    if (!requestId) co_return;
    Callbacks callbacks;
    callbacks.cardResponse = std::move(response);
    co_await sendDataToTerminal(*requestId, CcvCardOutcome::repeatLastMessage, m_documents.repeatLastMessage(*requestId), std::move(callbacks));
}

QCoro::Task<void> CcvTerminalClient::ticketRePrint(QString requestId, std::function<QCoro::Task<void>(CCVCardServiceResponse)> response) {
    Callbacks callbacks;
    callbacks.cardResponse = std::move(response);
    // Built before the call below because requestId is moved there, and the order in which
    // arguments are evaluated is not fixed.
    QString document = m_documents.ticketReprint(requestId);
    co_await sendDataToTerminal(std::move(requestId), CcvCardOutcome::ticketReprint, std::move(document), std::move(callbacks));
}

QCoro::Task<void> CcvTerminalClient::printLastTicket() {
    // Works in two steps: the repeat finds out which request was last, and its answer then
    // triggers the reprint of that one, or of the fixed last-ticket id when none is named. The
    // task is done once the repeat has been sent, before any ticket is printed.
    co_await repeatLastMessage(QString::fromLatin1(CcvDocuments::lastTicketRequestId), [this](CCVCardServiceResponse last) -> QCoro::Task<void> {
        const std::optional<QString> named = last.originalHeader ? last.originalHeader->requestID : std::nullopt;
        co_await ticketRePrint(named.value_or(QString::fromLatin1(CcvDocuments::lastTicketRequestId)), [](CCVCardServiceResponse reprint) -> QCoro::Task<void> {
            log(QStringLiteral("Print Last Ticket"), JsonRead::dump(reprint.toJson()));
            co_return;
        });
    });
}

// Finds the dialog's route by comparing the top of the navigator before and after the call, so the
// dialog must push its route before it first suspends. When the top has not changed the result is
// null, which keeps an unrelated screen from being closed later.
QPointer<RouteHandle> CcvTerminalClient::openLoadingDialog() {
    NavigationService& nav = GVariables::navigator();
    RouteHandle* before = nav.top();
    detached(GVariables::serviceDialogs().showFullScreenLoadingDialog(), QStringLiteral("CCV Loading Dialog"));
    RouteHandle* opened = nav.top();
    return opened != before ? QPointer<RouteHandle>(opened) : QPointer<RouteHandle>();
}

QCoro::Task<void> CcvTerminalClient::printLastTicketBeforePayment() {
    const QPointer<RouteHandle> loading = openLoadingDialog();
    co_await printLastTicket();
    // printLastTicket does not wait for the printing, so this fixed pause gives the terminal time
    // for it before the next payment is sent.
    co_await wait(reprintWait);
    // The route may have been closed or destroyed during the pause; the QPointer is null in the
    // second case.
    if (loading && !loading->isClosed()) loading->close();
    std::optional<QString> failure;
    try {
        // Starts from the beginning with a new RequestID, and in doing so closes a repeat that is
        // still open.
        co_await startPayment(m_saleAmount);
    } catch (const std::exception& e) {
        failure = AppError::textOf(e);
    }
    // The new sale did not start, so nothing was charged; the open progress dialog shows it.
    if (failure) {
        log(QStringLiteral("CVV Sale After Reprint Error"), QString(), failure);
        // startPayment ends the outcome itself for some failures but not for a failed probe, which
        // is only thrown. The check makes sure that the failure is shown, and shown once.
        if (m_outcome.running()) m_outcome.failed(*failure);
    }
}
