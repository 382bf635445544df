#include "CcvTerminalSimulator.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QXmlStreamReader>
#include <QtEndian>

namespace {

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
};

Parsed parse(const QString& text) {
    Parsed p;
    // The terminal is lenient about blanks before the declaration.
    QXmlStreamReader reader(text.trimmed());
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

    switch (m_behaviour.value(request.requestType, Behaviour::Answer)) {
    case Behaviour::Silent:
        return;
    case Behaviour::Drop:
        socket->disconnectFromHost();
        return;
    case Behaviour::BadBody:
        socket->write(frame(QStringLiteral("this is not xml <")));
        socket->disconnectFromHost();
        return;
    case Behaviour::Answer:
        break;
    }
    if (request.requestType == QLatin1String("CardPayment") && m_sequenceBeforeCardAnswer && deviceConnected()) {
        QPointer<QTcpSocket> target(socket);
        m_afterSequence = [this, target, request] {
            if (target) answer(target, request);
        };
        startDeviceSequence(saleSequence(), request.requestId);
        return;
    }
    answer(socket, request);
}

void CcvTerminalSimulator::answer(QTcpSocket* socket, const Request& request) {
    socket->write(frame(answerFor(request)));
    socket->disconnectFromHost();  // the terminal ends every request connection after its answer
}

QString CcvTerminalSimulator::answerFor(const Request& r) const {
    const QString result = m_overallResult.value(r.requestType, QStringLiteral("Success"));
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
                          .arg(esc(r.requestType), esc(r.requestId), esc(result), ns, esc(m_subStatus), readers);
    }
    QString body;
    if (r.requestType == QLatin1String("CardPayment") && result == QLatin1String("Success")) {
        body = QStringLiteral("  <Terminal TerminalID=\"29001234\" STAN=\"118\"/>\n"
                              "  <Tender LanguageCode=\"nl\">\n"
                              "    <TotalAmount Currency=\"EUR\">%1</TotalAmount>\n"
                              "    <Authorisation TimeStamp=\"2024-03-05T14:07:09\" ApprovalCode=\"A1B2C3\" MaskedCardNumber=\"6703xxxxxxxxx1234\""
                              " AcquirerBatch=\"17\" CardCircuit=\"MAESTRO\" ReceiptCopies=\"1\"/>\n"
                              "  </Tender>\n")
                   .arg(esc(r.amount));
    } else if (r.requestType == QLatin1String("RepeatLastMessage") || r.requestType == QLatin1String("TicketReprint")) {
        body = QStringLiteral("  <OriginalHeader WorkstationID=\"VelmoPOS\" RequestID=\"%1\" RequestType=\"CardPayment\" OverallResult=\"%2\"/>\n")
                   .arg(esc(r.requestId), esc(m_originalResult));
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
    return m_device->waitForConnected(5000);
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
    QString lines;
    for (const QString& line : output.lines) lines += QStringLiteral("    <TextLine Width=\"20\" Height=\"1\">%1</TextLine>\n").arg(esc(line));
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<DeviceRequest xmlns=\"%1\" RequestType=\"Output\" ApplicationSender=\"CCV\" WorkstationID=\"VelmoPOS\" RequestID=\"%2\">\n"
                          "  <Output OutDeviceTarget=\"%3\">\n"
                          "%4"
                          "  </Output>\n"
                          "</DeviceRequest>\n")
        .arg(ns, esc(requestId), esc(output.target), lines);
}

QByteArray CcvTerminalSimulator::frame(const QString& document) {
    const QByteArray payload = document.toUtf8();
    QByteArray prefix(4, '\0');
    qToBigEndian<qint32>(static_cast<qint32>(payload.size()), prefix.data());
    return prefix + payload;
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
            QTest::qWait(30);
        else if (!QTest::qWaitFor(delivered, 5000))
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
    sendDeviceBytes(frame(m_sequence.takeFirst()));
}

void CcvTerminalSimulator::onDeviceData() {
    m_deviceBuffer += m_device->readAll();
    for (const QByteArray& f : takeFrames(m_deviceBuffer)) {
        DeviceAnswer a;
        a.frame = f;
        a.text = QString::fromUtf8(f.mid(4));
        const Parsed p = parse(a.text);
        a.requestId = p.rootAttributes.value(QStringLiteral("RequestID"));
        a.requestType = p.rootAttributes.value(QStringLiteral("RequestType"));
        a.overallResult = p.rootAttributes.value(QStringLiteral("OverallResult"));
        a.outDeviceTarget = p.firstAttributes.value(QStringLiteral("Output/OutDeviceTarget"));
        a.outResult = p.firstAttributes.value(QStringLiteral("Output/OutResult"));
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
