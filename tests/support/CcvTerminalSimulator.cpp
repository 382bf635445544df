#include "CcvTerminalSimulator.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <QtEndian>

namespace {
QByteArray framed(const QByteArray& payload) {
    QByteArray prefix(4, '\0');
    qToBigEndian<qint32>(static_cast<qint32>(payload.size()), prefix.data());
    return prefix + payload;
}

QString esc(const QString& value) {
    QString out = value;
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return out;
}

// Takes every complete frame off the front of the buffer.
QList<QByteArray> takeFrames(QByteArray& buffer) {
    QList<QByteArray> frames;
    while (buffer.size() >= 4) {
        const qint32 length = qFromBigEndian<qint32>(buffer.constData());
        if (length < 0) {
            buffer.clear();
            break;
        }
        if (buffer.size() < 4 + length) break;
        frames.append(buffer.left(4 + length));
        buffer.remove(0, 4 + length);
    }
    return frames;
}

// The root element's attributes, and the text of the named child elements.
struct Parsed {
    bool ok = false;
    QString root;
    QHash<QString, QString> rootAttributes;
    QHash<QString, QString> firstAttributes;  // "Element/Attribute" of the first such element
    QHash<QString, QString> texts;            // text of the first element of each name
    QList<QHash<QString, QString>> outputs;   // attributes of every Output element
};

Parsed parse(const QString& text) {
    Parsed p;
    // A conforming parser: nothing may come before the declaration.
    QXmlStreamReader reader(text);
    QString current;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            current = reader.name().toString();
            if (p.root.isEmpty()) {
                p.root = current;
                for (const auto& a : reader.attributes()) p.rootAttributes.insert(a.name().toString(), a.value().toString());
            }
            for (const auto& a : reader.attributes()) {
                const QString key = current + QLatin1Char('/') + a.name().toString();
                if (!p.firstAttributes.contains(key)) p.firstAttributes.insert(key, a.value().toString());
            }
            if (current == QLatin1String("Output")) {
                QHash<QString, QString> attributes;
                for (const auto& a : reader.attributes()) attributes.insert(a.name().toString(), a.value().toString());
                p.outputs.append(attributes);
            }
        } else if (reader.isCharacters() && !reader.isWhitespace() && !current.isEmpty()) {
            if (!p.texts.contains(current)) p.texts.insert(current, reader.text().toString());
        } else if (reader.isEndElement()) {
            current.clear();
        }
    }
    p.ok = !reader.hasError() && !p.root.isEmpty();
    return p;
}

}  // namespace

CcvTerminalSimulator::CcvTerminalSimulator(QObject* parent) : QObject(parent) {}

CcvTerminalSimulator::~CcvTerminalSimulator() {
    if (m_device) m_device->disconnect(this);
    if (m_server)
        for (QTcpSocket* socket : m_server->findChildren<QTcpSocket*>()) socket->disconnect(this);
}

bool CcvTerminalSimulator::listen() {
    if (!m_server) {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, &CcvTerminalSimulator::onRequestConnection);
    }
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 CcvTerminalSimulator::port() const { return m_server ? m_server->serverPort() : 0; }

void CcvTerminalSimulator::onRequestConnection() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        m_requestBuffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRequestData(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_requestBuffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void CcvTerminalSimulator::onRequestData(QTcpSocket* socket) {
    if (!m_requestBuffers.contains(socket)) return;
    QByteArray& buffer = m_requestBuffers[socket];
    buffer += socket->readAll();
    for (const QByteArray& f : takeFrames(buffer)) handleRequest(socket, f);
}

void CcvTerminalSimulator::handleRequest(QTcpSocket* socket, const QByteArray& f) {
    Request request;
    request.frame = f;
    request.text = QString::fromUtf8(f.mid(4));
    const Parsed p = parse(request.text);
    request.wellFormed = p.ok;
    request.root = p.root;
    request.requestType = p.rootAttributes.value(QStringLiteral("RequestType"));
    request.requestId = p.rootAttributes.value(QStringLiteral("RequestID"));
    request.amount = p.texts.value(QStringLiteral("TotalAmount"));
    m_requests.append(request);

    if (request.requestType == QLatin1String("CardPayment") && m_sequenceBeforeCardAnswer && (deviceConnected() || m_kioskDevicePort != 0)) {
        runSaleThen(socket, request);
        return;
    }
    respond(socket, request);
}

void CcvTerminalSimulator::runSaleThen(QTcpSocket* socket, const Request& request) {
    QPointer<QTcpSocket> target(socket);
    m_afterSequence = [this, target, request] {
        if (target) respond(target, request);
    };
    if (deviceConnected()) {
        startDeviceSequence(m_saleSequence, request.requestId);
        return;
    }
    // The terminal opens its device connection to the kiosk for this sale.
    closeDeviceConnection();
    m_device = new QTcpSocket(this);
    m_deviceBuffer.clear();
    connect(m_device, &QTcpSocket::readyRead, this, &CcvTerminalSimulator::onDeviceData);
    const QString base = request.requestId;
    connect(m_device, &QTcpSocket::connected, this, [this, base] { startDeviceSequence(m_saleSequence, base); });
    m_device->bind(QHostAddress(QHostAddress::LocalHost), 0);
    m_device->connectToHost(QHostAddress(QHostAddress::LocalHost), m_kioskDevicePort);
}

void CcvTerminalSimulator::respond(QTcpSocket* socket, const Request& request) {
    switch (m_behaviour.value(request.requestType, Behaviour::Answer)) {
    case Behaviour::Silent:
        m_held.append({QPointer<QTcpSocket>(socket), request});
        return;
    case Behaviour::Drop:
        socket->disconnectFromHost();
        return;
    case Behaviour::BadBody:
        writeChunked(socket, frame(QStringLiteral("this is not xml <")), true);
        return;
    case Behaviour::AnswerLost:
        run(request, resultFor(request));
        socket->disconnectFromHost();
        return;
    case Behaviour::Answer:
        break;
    }
    answer(socket, request, resultFor(request));
}

QString CcvTerminalSimulator::resultFor(const Request& request) {
    QStringList& queued = m_queuedResults[request.requestType];
    if (!queued.isEmpty()) return queued.takeFirst();
    return m_overallResult.value(request.requestType, QStringLiteral("Success"));
}

bool CcvTerminalSimulator::answerHeld(const QString& requestType, const QString& overallResult) {
    for (qsizetype i = 0; i < m_held.size(); ++i) {
        if (m_held[i].request.requestType != requestType) continue;
        const Held held = m_held.takeAt(i);
        if (!held.socket || held.socket->state() != QAbstractSocket::ConnectedState) {
            --i;
            continue;
        }
        answer(held.socket, held.request, overallResult);
        return true;
    }
    return false;
}

bool CcvTerminalSimulator::runHeld(const QString& requestType, const QString& overallResult) {
    for (const Held& held : m_held) {
        if (held.request.requestType != requestType || !held.socket) continue;
        run(held.request, overallResult);
        return true;
    }
    return false;
}

bool CcvTerminalSimulator::runHeldRequest(const QString& requestId, const QString& overallResult) {
    for (const Held& held : m_held) {
        if (held.request.requestId != requestId) continue;
        run(held.request, overallResult);
        return true;
    }
    return false;
}

bool CcvTerminalSimulator::answerHeldRequest(const QString& requestId, const QString& overallResult) {
    for (qsizetype i = 0; i < m_held.size(); ++i) {
        if (m_held[i].request.requestId != requestId) continue;
        const Held held = m_held.takeAt(i);
        if (!held.socket || held.socket->state() != QAbstractSocket::ConnectedState) return false;
        answer(held.socket, held.request, overallResult);
        return true;
    }
    return false;
}

int CcvTerminalSimulator::heldRequests(const QString& requestType) const {
    int count = 0;
    for (const Held& held : m_held)
        if (held.request.requestType == requestType && held.socket && held.socket->state() == QAbstractSocket::ConnectedState) ++count;
    return count;
}

int CcvTerminalSimulator::requestCount(const QString& requestType) const { return int(requestIds(requestType).size()); }

QStringList CcvTerminalSimulator::requestIds(const QString& requestType) const {
    QStringList ids;
    for (const Request& r : m_requests)
        if (r.requestType == requestType) ids.append(r.requestId);
    return ids;
}

void CcvTerminalSimulator::answer(QTcpSocket* socket, const Request& request, const QString& result) {
    QString subStatus = m_subStatus;
    if (request.root == QLatin1String("ServiceRequest") && !m_queuedSubStatuses.isEmpty()) subStatus = m_queuedSubStatuses.takeFirst();
    const QByteArray frameBytes = m_rawAnswers.contains(request.requestType) ? framed(m_rawAnswers.value(request.requestType))
                                                                             : frame(answerFor(request, result, subStatus));
    run(request, result);
    // The terminal ends every request connection after its answer.
    writeChunked(socket, frameBytes, true);
}

void CcvTerminalSimulator::run(const Request& request, const QString& result) {
    if (request.requestType != QLatin1String("CardPayment") || result == QLatin1String("PrintLastTicket")) return;
    m_lastTransaction = request.requestId;
    m_ran.insert(request.requestId, Ran{result, request.amount});
}

void CcvTerminalSimulator::writeChunked(QTcpSocket* socket, const QByteArray& bytes, bool thenClose) {
    QList<QByteArray> chunks;
    qsizetype at = 0;
    for (int size : m_answerChunks) {
        if (at >= bytes.size()) break;
        chunks.append(bytes.mid(at, size));
        at += size;
    }
    if (at < bytes.size()) chunks.append(bytes.mid(at));
    QPointer<QTcpSocket> target(socket);
    for (int i = 0; i < chunks.size(); ++i) {
        const bool last = i == chunks.size() - 1;
        // A moment apart, so that the kiosk reads them as separate chunks.
        QTimer::singleShot(i * 30, this, [target, chunk = chunks[i], last, thenClose] {
            if (!target) return;
            target->write(chunk);
            target->flush();
            if (last && thenClose) target->disconnectFromHost();
        });
    }
}

QString CcvTerminalSimulator::answerFor(const Request& r, const QString& result, const QString& subStatus) const {
    const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    if (r.root == QLatin1String("ServiceRequest")) {
        QString readers;
        for (int i = 1; i <= m_readerCount; ++i)
            readers += QStringLiteral("    <ReaderStatus Reader=\"%1\">Ready</ReaderStatus>\n").arg(i == 1 ? QStringLiteral("ICC") : QStringLiteral("R%1").arg(i));
        return head + QStringLiteral("<ServiceResponse RequestType=\"%1\" WorkstationID=\"VelmoPOS\" RequestID=\"%2\" OverallResult=\"%3\" xmlns=\"%4\">\n"
                                     "  <OverallStatus>\n"
                                     "    <Identification Hardware=\"VX-SIM\" SerialNumber=\"000123\">SIM</Identification>\n"
                                     "    <ConfigurationName>DEFAULT</ConfigurationName>\n"
                                     "    <ConfigurationVersion>1.0</ConfigurationVersion>\n"
                                     "    <TerminalStatus>Available</TerminalStatus>\n"
                                     "    <TerminalSubStatus>%5</TerminalSubStatus>\n"
                                     "%6"
                                     "    <LocalPrinterStatus>Available</LocalPrinterStatus>\n"
                                     "  </OverallStatus>\n"
                                     "</ServiceResponse>\n")
                          .arg(esc(r.requestType), esc(r.requestId), esc(result), ns, esc(subStatus), readers);
    }
    QString body;
    const QString header = QStringLiteral("  <OriginalHeader WorkstationID=\"VelmoPOS\" RequestID=\"%1\" RequestType=\"CardPayment\" OverallResult=\"%2\"/>\n");
    const auto paidPart = [this](const QString& asked) {
        const QString amount = m_approvedAmount.isEmpty() ? asked : m_approvedAmount;
        return QStringLiteral("  <Terminal TerminalID=\"29001234\" STAN=\"118\"/>\n"
                              "  <Tender LanguageCode=\"nl\">\n"
                              "    <TotalAmount Currency=\"EUR\">%1</TotalAmount>\n"
                              "    <Authorisation TimeStamp=\"2024-03-05T14:07:09\" ApprovalCode=\"A1B2C3\" MaskedCardNumber=\"6703xxxxxxxxx1234\""
                              " AcquirerBatch=\"17\" CardCircuit=\"MAESTRO\" ReceiptCopies=\"1\"/>\n"
                              "  </Tender>\n")
            .arg(esc(amount));
    };
    if (r.requestType == QLatin1String("CardPayment") && result == QLatin1String("Success")) {
        body = paidPart(r.amount);
    } else if (r.requestType == QLatin1String("CardPayment") && result == QLatin1String("PrintLastTicket")) {
        // The earlier transaction whose ticket is still due.
        body = header.arg(esc(m_lastTransaction), QStringLiteral("Success"));
    } else if (r.requestType == QLatin1String("RepeatLastMessage") || r.requestType == QLatin1String("TicketReprint")) {
        const bool last = r.requestId == QLatin1String("325");
        const QString repeated = last ? m_lastTransaction : r.requestId;
        const auto ran = m_ran.constFind(repeated);
        if (ran == m_ran.cend()) {
            body = header.arg(esc(repeated), esc(m_originalResult));
        } else {
            // The terminal repeats the answer it gave: its outcome, and what was paid.
            body = header.arg(esc(repeated), esc(ran->result));
            if (ran->result == QLatin1String("Success")) body += paidPart(ran->amount);
        }
    }
    return head + QStringLiteral("<CardServiceResponse RequestType=\"%1\" WorkstationID=\"VelmoPOS\" RequestID=\"%2\" OverallResult=\"%3\" xmlns=\"%4\">\n")
                      .arg(esc(r.requestType), esc(r.requestId), esc(result), ns) +
           body + QStringLiteral("</CardServiceResponse>\n");
}

bool CcvTerminalSimulator::connectToKiosk(quint16 port, const QHostAddress& from) {
    closeDeviceConnection();
    m_device = new QTcpSocket(this);
    m_deviceBuffer.clear();
    connect(m_device, &QTcpSocket::readyRead, this, &CcvTerminalSimulator::onDeviceData);
    if (!m_device->bind(from, 0)) return false;
    m_device->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    return m_device->waitForConnected(TestWait::boundMs);
}

bool CcvTerminalSimulator::deviceConnected() const { return m_device && m_device->state() == QAbstractSocket::ConnectedState; }

bool CcvTerminalSimulator::waitForDeviceDisconnect(int timeoutMs) {
    return QTest::qWaitFor([this] { return !deviceConnected(); }, timeoutMs);
}

void CcvTerminalSimulator::closeDeviceConnection() {
    if (!m_device) return;
    m_device->disconnect(this);
    m_device->disconnectFromHost();
    m_device->deleteLater();
    m_device = nullptr;
}

QString CcvTerminalSimulator::deviceRequest(const QString& requestId, const DeviceOutput& output) {
    return deviceRequest(requestId, QList<DeviceOutput>{output});
}

QString CcvTerminalSimulator::deviceRequest(const QString& requestId, const QList<DeviceOutput>& outputs, const QString& encoding,
                                            const QString& workstationId) {
    QString body;
    for (const DeviceOutput& output : outputs) {
        body += QStringLiteral("  <Output OutDeviceTarget=\"%1\">\n").arg(esc(output.target));
        for (const QString& line : output.lines) body += QStringLiteral("    <TextLine Width=\"20\" Height=\"1\">%1</TextLine>\n").arg(esc(line));
        body += QStringLiteral("  </Output>\n");
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n"
                          "<DeviceRequest xmlns=\"%2\" RequestType=\"Output\" ApplicationSender=\"CCV\" WorkstationID=\"%3\" RequestID=\"%4\">\n"
                          "%5"
                          "</DeviceRequest>\n")
        .arg(esc(encoding), ns, esc(workstationId), esc(requestId), body);
}

QByteArray CcvTerminalSimulator::frame(const QString& document) { return framed(document.toUtf8()); }

QByteArray CcvTerminalSimulator::frame(const QString& document, const char* encoding) {
    QStringEncoder encoder(encoding);
    Q_ASSERT(encoder.isValid());
    const QByteArray payload = encoder(document);
    Q_ASSERT(!encoder.hasError());
    return framed(payload);
}

void CcvTerminalSimulator::sendDeviceBytes(const QByteArray& bytes) {
    if (!m_device) return;
    m_device->write(bytes);
    m_device->flush();
}

void CcvTerminalSimulator::sendDeviceFrameInChunks(const QByteArray& f, const QList<int>& sizes, const std::function<bool()>& delivered) {
    qsizetype at = 0;
    for (int size : sizes) {
        if (at >= f.size()) break;
        sendDeviceBytes(f.mid(at, size));
        at += size;
        if (at >= f.size()) break;
        if (!delivered)
            QTest::qWait(30);  // no sign to wait for: a pause, so the chunks come in separate reads
        else if (!QTest::qWaitFor(delivered, TestWait::boundMs))
            qWarning("A chunk was not delivered in time");
    }
    if (at < f.size()) sendDeviceBytes(f.mid(at));
}

QList<CcvTerminalSimulator::DeviceOutput> CcvTerminalSimulator::saleSequence() {
    return {
        {QStringLiteral("CashierDisplay"), {QStringLiteral("  BEDRAG EUR 12,50  "), QStringLiteral("UW KAART AUB")}},
        {QStringLiteral("CashierDisplay"), {QStringLiteral("MAESTRO"), QStringLiteral(" IN BEHANDELING ")}},
        {QStringLiteral("CashierDisplay"), {QStringLiteral("BETALING GELUKT"), QString()}},
        {QStringLiteral("Printer"), {QStringLiteral("KLANTTICKET"), QStringLiteral("MAESTRO 6703xxxxxxxxx1234"), QStringLiteral("EUR 12,50")}},
        {QStringLiteral("JournalPrinter"), {QStringLiteral("HANDELAARSTICKET"), QStringLiteral("EUR 12,50")}},
    };
}

void CcvTerminalSimulator::startDeviceSequence(const QList<DeviceOutput>& outputs, const QString& baseRequestId) {
    m_sequence.clear();
    for (int i = 0; i < outputs.size(); ++i) m_sequence.append(deviceRequest(QStringLiteral("%1.%2").arg(baseRequestId).arg(i + 1), outputs[i]));
    sendNextInSequence();
}

void CcvTerminalSimulator::sendNextInSequence() {
    if (m_sequence.isEmpty()) {
        if (m_afterSequence) {
            auto then = std::move(m_afterSequence);
            m_afterSequence = nullptr;
            then();
        }
        return;
    }
    ++m_awaitingAnswers;
    const QByteArray next = frame(m_sequence.takeFirst());
    if (m_deviceChunks.isEmpty()) {
        sendDeviceBytes(next);
        return;
    }
    qsizetype at = 0;
    for (int size : m_deviceChunks) {
        if (at >= next.size()) break;
        sendDeviceBytes(next.mid(at, size));
        at += size;
    }
    if (at < next.size()) sendDeviceBytes(next.mid(at));
}

void CcvTerminalSimulator::onDeviceData() {
    m_deviceBuffer += m_device->readAll();
    for (const QByteArray& f : takeFrames(m_deviceBuffer)) {
        DeviceAnswer a;
        a.frame = f;
        a.text = QString::fromUtf8(f.mid(4));
        const Parsed p = parse(a.text);
        a.wellFormed = p.ok;
        a.workstationId = p.rootAttributes.value(QStringLiteral("WorkstationID"));
        a.requestId = p.rootAttributes.value(QStringLiteral("RequestID"));
        a.requestType = p.rootAttributes.value(QStringLiteral("RequestType"));
        a.overallResult = p.rootAttributes.value(QStringLiteral("OverallResult"));
        a.outDeviceTarget = p.firstAttributes.value(QStringLiteral("Output/OutDeviceTarget"));
        a.outResult = p.firstAttributes.value(QStringLiteral("Output/OutResult"));
        for (const auto& output : p.outputs)
            a.outputs.append({output.value(QStringLiteral("OutDeviceTarget")), output.value(QStringLiteral("OutResult"))});
        m_deviceAnswers.append(a);
        if (m_awaitingAnswers > 0) {
            --m_awaitingAnswers;
            sendNextInSequence();
        }
    }
}

bool CcvTerminalSimulator::waitForDeviceAnswers(int count, int timeoutMs) {
    return QTest::qWaitFor([this, count] { return m_deviceAnswers.size() >= count; }, timeoutMs);
}
