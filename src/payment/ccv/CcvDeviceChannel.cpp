/*
 * Runs the kiosk's end of the device connection: createServer() opens the listener, admit()
 * compares a new peer with the configured terminal, and accept() gives the socket its own
 * CcvFrameReader in m_connections. onReadyRead() feeds that reader and passes whole frames to
 * handleFrame(), which reports to the sink and writes the answer; what cannot be handled goes to
 * answerFailure(). One watchdog timer serves all connections: a request that names a device
 * restarts it, and the end of a connection stops it. The ports in use are kept in a set shared by
 * all channels of the process.
 */
#include "payment/ccv/CcvDeviceChannel.h"

#include "core/GVariables.h"
#include "core/KioskConfig.h"
#include "core/LogService.h"
#include "payment/ccv/CCVResponseModel.h"
#include "payment/ccv/CcvDeviceOutput.h"
#include "payment/ccv/CcvDocuments.h"
#include "payment/ccv/CcvFrame.h"
#include "payment/ccv/CcvMessageHeader.h"
#include "payment/ccv/CcvPaymentStateSink.h"
#include "payment/ccv/CcvProgressSink.h"
#include "util/AppError.h"
#include "core/Detached.h"

#include <QHostInfo>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <set>

namespace {

// The log call is a coroutine that is started and not awaited, so socket handlers can log without
// becoming coroutines themselves.
void log(const QString& stage, const QString& description, const std::optional<QString>& error = std::nullopt) {
    LogModel event;
    event.stage = stage;
    event.description = description;
    event.error = error;
    detached(GVariables::logService().sendLog(event), stage);
}

// The first bytes of a run as a list of numbers, with the run's length when it is cut.
void addNumbers(Json& out, const char* key, QByteArrayView bytes, qint64 totalLength) {
    Json list = Json::array();
    // The limit is the smallest of the bytes at hand, the run's length and loggedBytes, so the
    // index stays in range even when the caller passes only the start of a longer run.
    const qsizetype shown = std::min<qint64>({bytes.size(), totalLength, CcvFrame::loggedBytes});
    for (qsizetype i = 0; i < shown; ++i) list.push_back(static_cast<quint8>(bytes.at(i)));
    out[key] = std::move(list);
    if (shown < totalLength) out[std::string(key) + "Length"] = totalLength;
}

const QString errorStage = QStringLiteral("CVV Created Socket: Disconnected (Error)");

void logUnreadable(const QByteArray& bytes, const QString& why) {
    log(errorStage, CcvFrame::byteList(bytes), QStringLiteral("CVV XMl Convert error-  ") + why);
    qDebug().noquote() << QStringLiteral("Convert error New Status : ") + why;
}

const QString success = QStringLiteral("Success");
const QString failure = QStringLiteral("Failure");

// The device ports this kiosk's channels listen on: a port found taken is the kiosk's own
// when one of them holds it, another program's otherwise.
std::multiset<quint16>& portsListenedOn() {
    // A multiset, because two channels may listen on the same port number at different addresses;
    // each listener then has its own entry.
    static std::multiset<quint16> ports;
    return ports;
}

}  // namespace

CcvDeviceChannel::CcvDeviceChannel(QObject* parent) : QObject(parent) {
    // Reports reach the payment state unless a caller names another sink; the sink keeps no
    // state of its own, so every channel can share one.
    static CcvPaymentStateSink paymentState;
    m_sink = &paymentState;
    const int port = KioskConfig::integer(KioskSetting::CcvDevicePort);
    // Port 0 is let through and makes the system pick a free port, which serverPort() then
    // reports. A setting such as 70000 or -1 gives defaultPort.
    m_port = (port >= 0 && port <= 65535) ? static_cast<quint16>(port) : defaultPort;
    m_deviceTimer.setSingleShot(true);
    connect(&m_deviceTimer, &QTimer::timeout, this, &CcvDeviceChannel::onDeviceTimeout);
}

CcvDeviceChannel::~CcvDeviceChannel() {
    if (m_serverCreated) {
        std::multiset<quint16>& ports = portsListenedOn();
        // Erasing by iterator removes one entry and leaves that of another channel with the same
        // port; erasing by value would remove both. The entry exists whenever m_serverCreated is
        // set, as createServer() does both together. The port must be read before the server is
        // deleted.
        ports.erase(ports.find(m_server->serverPort()));
    }
    // The sockets die with the server; their last signals must not reach a half-destroyed channel.
    if (m_server) {
        for (QTcpSocket* socket : m_server->findChildren<QTcpSocket*>()) socket->disconnect(this);
        // Deleted here and not left to the QObject parent, whose clean-up runs only after
        // m_connections and the other members are gone.
        delete m_server;
    }
}

quint16 CcvDeviceChannel::serverPort() const { return m_server ? m_server->serverPort() : 0; }

QCoro::Task<bool> CcvDeviceChannel::createServer() {
    if (m_serverCreated) co_return true;
    // A server whose listen() failed is kept and tried again at the next call, so newConnection is
    // connected only once.
    if (!m_server) {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, &CcvDeviceChannel::onNewConnection);
    }
    if (m_server->listen(m_listenAddress, m_port)) {
        m_serverCreated = true;
        m_failure.clear();
        portsListenedOn().insert(m_server->serverPort());
        co_return true;
    }
    const bool taken = m_server->serverError() == QAbstractSocket::AddressInUseError;
    if (taken && portsListenedOn().count(m_port) > 0) {
        // The kiosk's own listener has the port: the terminal's device requests reach it.
        qDebug().noquote() << QStringLiteral("Created Socket: Already Connected");
        // m_serverCreated stays false here: this channel owns no entry in the port set, its
        // destructor must not remove the other's, and a later call tries to listen itself.
        co_return true;
    }
    m_failure = taken ? QStringLiteral("The kiosk's CCV device port %1 is held by another program: the card terminal cannot reach the kiosk")
                            .arg(m_port)
                      : QStringLiteral("The kiosk's CCV device port %1 cannot be opened: %2").arg(m_port).arg(m_server->errorString());
    LogModel event;
    event.stage = QStringLiteral("CCV Socket Create");
    event.error = m_failure;
    co_await GVariables::logService().sendLog(event);
    qDebug().noquote() << QStringLiteral("Created Socket: Connection Failed .\nError: ") + m_failure;
    co_return false;
}

void CcvDeviceChannel::onNewConnection() {
    // One newConnection signal can stand for several waiting sockets, so the queue is emptied.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Connected before the admission check, so that a socket that ends while its host name is
        // still being looked up is freed too. The deletion is deferred, which lets the other
        // disconnected handlers still use the socket.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        admit(socket);
    }
}

void CcvDeviceChannel::admit(QTcpSocket* socket) {
    const QString terminal = m_terminalAddress ? m_terminalAddress().trimmed() : QString();
    if (terminal.isEmpty()) {
        refuse(socket, QStringLiteral("no terminal address is set"));
        return;
    }
    // The peer address is copied into the lambda because the check may run later, after a lookup.
    // The conversion flag makes an IPv4 peer match when it is reported in its IPv6-mapped form.
    const auto matches = [peer = socket->peerAddress()](const QHostAddress& expected) {
        return peer.isEqual(expected, QHostAddress::ConvertV4MappedToIPv4);
    };
    QHostAddress address;
    // setAddress() fails for anything but a literal address, which is how a host name is told
    // apart.
    if (address.setAddress(terminal)) {
        if (matches(address))
            accept(socket);
        else
            refuse(socket, QStringLiteral("it is not the terminal"));
        return;
    }
    // A host name names the terminal too; its data waits in the socket until the name is resolved.
    QHostInfo::lookupHost(terminal, this, [this, socket = QPointer<QTcpSocket>(socket), matches](const QHostInfo& info) {
        // The socket may have been closed and deleted during the lookup; the QPointer is null
        // then. A failed lookup brings no addresses, so it skips the loop and ends in the refusal.
        if (!socket) return;
        for (const QHostAddress& candidate : info.addresses()) {
            if (matches(candidate)) {
                accept(socket);
                return;
            }
        }
        refuse(socket, QStringLiteral("it is not the terminal"));
    });
}

void CcvDeviceChannel::refuse(QTcpSocket* socket, const QString& why) {
    qWarning().noquote() << QStringLiteral("CCV device connection from %1 refused: %2").arg(socket->peerAddress().toString(), why);
    // Detached first, because abort() can emit disconnected() at once and a refused socket must
    // not stop the watchdog of the accepted one.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void CcvDeviceChannel::accept(QTcpSocket* socket) {
    // The peer may have gone during a lookup. Such a socket is dropped unless it left data behind,
    // which is still read and handled.
    if (socket->state() != QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0) return;
    m_connections.emplace(socket, CcvFrameReader{});
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
        // The terminal closing its side is the normal end, reported by disconnected().
        if (error == QAbstractSocket::RemoteHostClosedError) return;
        log(QStringLiteral("CVV Created Socket: Disconnected (Error)"), QString(), socket->errorString());
        cancelDeviceTimer();
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        log(QStringLiteral("CVV Created Socket: Connection Done. Waiting new data"), QString());
        cancelDeviceTimer();
        m_connections.erase(socket);
    });
    // A socket accepted after it had already disconnected does not emit disconnected() again, so
    // its entry is removed here. The pointer serves only as a map key at this point.
    connect(socket, &QObject::destroyed, this, [this, socket] { m_connections.erase(socket); });
    // Data that came before readyRead was connected raises no new signal by itself, so it is read
    // now.
    if (socket->bytesAvailable() > 0) onReadyRead(socket);
}

void CcvDeviceChannel::onReadyRead(QTcpSocket* socket) {
    auto found = m_connections.find(socket);
    if (found == m_connections.end()) return;
    CcvFrameReader& reader = found->second;
    const QByteArray chunk = socket->readAll();
    if (chunk.isEmpty()) return;

    if (reader.hasPending()) {
        // Only the start of the joined bytes is logged: a slow large frame costs no more per read
        // than a small one.
        const QByteArray& pending = reader.pending();
        const QByteArray joinedStart =
            pending.size() >= CcvFrame::loggedBytes ? pending.left(CcvFrame::loggedBytes) : pending + chunk.left(CcvFrame::loggedBytes - pending.size());
        Json compare = Json::object();
        // The full joined length is passed next to the shortened bytes, so the log gains a
        // "firstDataLength" entry whenever the list is cut.
        addNumbers(compare, "firstData", joinedStart, reader.pendingSize() + chunk.size());
        addNumbers(compare, "secondData", chunk, chunk.size());
        log(QStringLiteral("CCV Data Compare"), JsonRead::dump(compare));
    }
    const CcvFrameReader::Result result = reader.append(chunk);
    // Taken before any frame is handled, so nothing below needs the reader again.
    const bool incomplete = reader.hasPending();
    // Frames and refused frames are answered in the order they arrived.
    qsizetype refused = 0;
    // A refused frame's position is compared with the index of the next whole frame. With frames A
    // and B and one refused at position 1, A is handled, then the refused one is answered, then B.
    // The call after the loop answers those that follow the last whole frame.
    const auto answerRefusedBefore = [&](qsizetype position) {
        for (; refused < result.refused.size() && result.refused[refused].position <= position; ++refused)
            answerFailure(socket, CcvFrame::payloadOf(result.refused[refused].head), {});
    };
    for (qsizetype i = 0; i < result.frames.size(); ++i) {
        answerRefusedBefore(i);
        handleFrame(socket, result.frames[i]);
    }
    answerRefusedBefore(result.frames.size());
    if (result.error) {
        logUnreadable(chunk, *result.error);
    } else if (incomplete) {
        log(QStringLiteral("CCV Created Socket: Length is Not equal"), CcvFrame::byteList(chunk));
    }
}

// Any exception on the way leads to the catch block, so a frame gets either the success answer or
// a pass through answerFailure(), which names the devices collected until then.
void CcvDeviceChannel::handleFrame(QTcpSocket* socket, const QByteArray& frame) {
    const QByteArray payload = CcvFrame::payloadOf(frame);
    QStringList targets;  // the devices named so far, for a failure answer
    try {
        log(QStringLiteral("CCV Created Socket: Received Data"), CcvFrame::byteList(frame));
        const QString text = CCVResponseModel::decodePayload(payload);
        log(QStringLiteral("CCV Created Socket: Readable Received Data "), text);
        const CCVResponseModel model = CCVResponseModel::fromXml(text);
        if (!model.deviceRequest) throw AppError(QStringLiteral("The message is not a device request"));
        const ccv::DeviceRequest& request = *model.deviceRequest;
        const QString fallback = m_sink ? m_sink->inProgressCatalogueText() : QStringLiteral("In Progress");
        QList<CcvDeviceOutput> outputs;
        for (const ccv::Output& output : request.output.value_or(QList<ccv::Output>{}))
            if (std::optional<CcvDeviceOutput> out = CcvDeviceOutput::of(output, fallback)) outputs.append(std::move(*out));
        // Thrown before the watchdog is started and before the sink hears anything, so such a
        // message leaves the payment state as it was.
        if (outputs.isEmpty()) throw AppError(QStringLiteral("The device request names no output device"));

        // A request without an ID starts the watchdog too, but its expiry then calls no recovery.
        rearmDeviceTimer(request.requestID);
        for (const CcvDeviceOutput& output : outputs) {
            // Added before the device's texts are reported, so that a failure during the reporting
            // still names this device in the answer.
            targets.append(output.target);
            for (const QString& line : output.displayLines) log(QStringLiteral("CCV Created Socket: Cashier Display Text"), line);
            if (m_sink && output.progressText) m_sink->inProgressText(*output.progressText);
            if (m_sink && output.errorText) m_sink->errorText(*output.errorText);
            log(QStringLiteral("CCV Created Socket: Printer Text"), output.putOutText);
            if (m_sink && output.status) m_sink->transactionStatus(*output.status, std::nullopt);
        }

        // By now the texts have been reported; a missing ID or type affects only the answer, which
        // answerFailure() then builds from the header it reads itself.
        if (!request.requestID) throw AppError(QStringLiteral("The device request has no RequestID"));
        if (!request.requestType) throw AppError(QStringLiteral("The device request has no RequestType"));
        CcvDocuments::DeviceAnswer answer;
        answer.workstationId = request.workstationID.value_or(QString::fromLatin1(CcvDocuments::workstationId));
        answer.requestId = *request.requestID;
        answer.requestType = request.requestType;
        answer.overallResult = success;
        for (const QString& target : targets) answer.outputs.append({target, success});
        socket->write(sendDeviceResponse(answer));
    } catch (const std::exception& e) {
        logUnreadable(frame, AppError::textOf(e));
        answerFailure(socket, payload, targets);
    }
}

void CcvDeviceChannel::answerFailure(QTcpSocket* socket, const QByteArray& payload, const QStringList& targets) {
    // The terminal waits for an answer to every request it numbered; without a RequestID there
    // is nothing it could pair an answer with, so the request goes unanswered, and the log says so.
    QString why;
    // The header is read from the raw payload and not from the parsed model, so this also works
    // for a message whose decoding or parsing failed. When no header is found, the reason is left
    // in why.
    const std::optional<CcvMessageHeader> header = CcvMessageHeader::of(payload, &why);
    if (header && !header->requestID) why = QStringLiteral("its start tag names no RequestID");
    if (!header || !header->requestID) {
        log(QStringLiteral("CCV Created Socket: Not Answered"), CcvFrame::byteList(payload),
            QStringLiteral("The device request cannot be answered: ") + why);
        return;
    }
    CcvDocuments::DeviceAnswer answer;
    answer.workstationId = header->workstationID.value_or(QString::fromLatin1(CcvDocuments::workstationId));
    answer.requestId = *header->requestID;
    // The type may be absent here, unlike in the success answer; only the RequestID is
    // indispensable.
    answer.requestType = header->requestType;
    answer.overallResult = failure;
    for (const QString& target : targets) answer.outputs.append({target, failure});
    socket->write(sendDeviceResponse(answer));
}

// Logs the answer and returns it as an encoded frame; the caller does the writing to the socket.
QByteArray CcvDeviceChannel::sendDeviceResponse(const CcvDocuments::DeviceAnswer& answer) {
    const QString document = CcvDocuments::deviceResponse(answer);
    log(QStringLiteral("CCV Created Socket: Sended Data"), document);
    return CcvFrame::encode(document);
}

// Starting a running timer restarts it: with the default of 50000 ms, requests at 0 s and 30 s
// make it fire at 80 s, with the ID of the second.
void CcvDeviceChannel::rearmDeviceTimer(const std::optional<QString>& requestId) {
    m_timerRequestId = requestId;
    m_deviceTimer.start(m_deviceTimeout);
}

void CcvDeviceChannel::cancelDeviceTimer() {
    m_deviceTimer.stop();
    m_timerRequestId.reset();
}

// The ID is copied and cleared before the recovery runs, so a second call without a new device
// request does nothing. Stopping the timer matters when the handler is called directly and not by
// the timer.
void CcvDeviceChannel::onDeviceTimeout() {
    m_deviceTimer.stop();
    const std::optional<QString> requestId = m_timerRequestId;
    m_timerRequestId.reset();
    if (requestId && m_recovery) m_recovery(*requestId);
}
