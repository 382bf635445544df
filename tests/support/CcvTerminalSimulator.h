#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <functional>

class QTcpServer;
class QTcpSocket;

// A CCV card terminal on 127.0.0.1 for tests. On its request port it reads the kiosk's framed
// OPI requests (card payment, abort, repeat last message, ticket reprint, status), records them
// and answers each on its connection, which it then closes, as the terminal does. On the device
// side it connects to the kiosk's device port and sends device requests (cashier display texts,
// printer and journal output), in one write or in several chunks, and records the kiosk's
// device responses. Told the kiosk's device port, it plays a whole sale: the card payment
// brings the display texts and receipts to the kiosk's device port, then the card answer.
// Answers can be queued per request type, held back, split into chunks, dropped or garbled.
// Written from the wire format alone; it shares no code with the kiosk.
class CcvTerminalSimulator : public QObject {
    Q_OBJECT
public:
    static inline const QString ns = QStringLiteral("http://www.nrf-arts.org/IXRetail/namespace");

    // One request of the kiosk as the terminal received it.
    struct Request {
        QByteArray frame;  // prefix included
        QString text;      // the payload as UTF-8
        bool wellFormed = false;
        QString root;      // CardServiceRequest, ServiceRequest
        QString requestType;
        QString requestId;
        QString amount;    // TotalAmount text of a card payment
    };

    // How the terminal treats a request type. AnswerLost runs the request (a card payment is
    // charged or declined as its result says) and closes the connection before the answer, as
    // a network fault between the two would; a repeat-last-message request then tells it.
    enum class Behaviour { Answer, Silent, Drop, BadBody, AnswerLost };

    // One device response of the kiosk, read by a strict XML parser.
    struct DeviceAnswer {
        QByteArray frame;
        QString text;
        bool wellFormed = false;
        QString workstationId;
        QString requestId;
        QString requestType;
        QString overallResult;
        QString outDeviceTarget;  // of the first Output
        QString outResult;
        QList<QPair<QString, QString>> outputs;  // target and result of every Output, in order
    };

    // One device request to send.
    struct DeviceOutput {
        QString target;
        QStringList lines;
    };

    explicit CcvTerminalSimulator(QObject* parent = nullptr);
    ~CcvTerminalSimulator() override;

    // --- request side --------------------------------------------------------------------
    bool listen();  // 127.0.0.1, a free port
    quint16 port() const;
    const QList<Request>& requests() const { return m_requests; }
    // Drops the requests and device answers recorded so far.
    void forgetHistory() {
        m_requests.clear();
        m_deviceAnswers.clear();
    }

    void setBehaviour(const QString& requestType, Behaviour behaviour) { m_behaviour[requestType] = behaviour; }
    // OverallResult of the answer to a request type ("Success" unless set).
    void setOverallResult(const QString& requestType, const QString& result) { m_overallResult[requestType] = result; }
    // Results for the next requests of a type, one each, before the one set above applies.
    void queueOverallResults(const QString& requestType, const QStringList& results) { m_queuedResults[requestType] += results; }
    // TerminalSubStatus of the next status answers, one each, before the one set applies.
    void queueTerminalSubStatuses(const QStringList& subStatuses) { m_queuedSubStatuses += subStatuses; }
    // The transaction the terminal holds as its last: the OriginalHeader of a "PrintLastTicket"
    // card answer and of a repeat for "325" names it. Every card payment the terminal runs
    // (any answer but "PrintLastTicket") becomes the last one.
    void setLastTransactionId(const QString& requestId) { m_lastTransaction = requestId; }
    const QString& lastTransactionId() const { return m_lastTransaction; }
    // Answers written in chunks of these sizes (the rest in a last chunk), a moment apart.
    void setAnswerChunks(const QList<int>& sizes) { m_answerChunks = sizes; }
    // A request under Behaviour::Silent is held open until answered here (the oldest held one
    // of its type; an abort does not end a held card payment); false when none is held.
    bool answerHeld(const QString& requestType, const QString& overallResult = QStringLiteral("Success"));
    // Runs the oldest held request of its type with this result and keeps it held: the card is
    // charged (or declined), and the answer has not gone out yet.
    bool runHeld(const QString& requestType, const QString& overallResult);
    int heldRequests(const QString& requestType) const;
    // The same for the held request of that RequestID, whichever its place; false when none of
    // that id is held (answering also needs its connection still open).
    bool runHeldRequest(const QString& requestId, const QString& overallResult);
    bool answerHeldRequest(const QString& requestId, const QString& overallResult);
    // The card payments the terminal ran (charged or declined), in no order.
    struct RanPayment {
        QString requestId;
        QString result;
        QString amount;  // TotalAmount as asked
    };
    QList<RanPayment> ranPayments() const {
        QList<RanPayment> all;
        for (auto it = m_ran.cbegin(); it != m_ran.cend(); ++it) all.append({it.key(), it->result, it->amount});
        return all;
    }
    // Answers every request of a type with this document instead of the usual answer.
    void setRawAnswer(const QString& requestType, const QString& document) { m_rawAnswers[requestType] = document.toUtf8(); }
    // The same with the payload's bytes as they are (in the encoding they declare, or broken).
    void setRawAnswerPayload(const QString& requestType, const QByteArray& payload) { m_rawAnswers[requestType] = payload; }
    // Requests of a type received so far.
    int requestCount(const QString& requestType) const;
    QStringList requestIds(const QString& requestType) const;
    // Open request connections, as the terminal sees them.
    int openRequestConnections() const { return int(m_requestBuffers.size()); }
    // The repeated request's own outcome in the OriginalHeader of a repeat answer, for a
    // request the terminal did not run; one it ran is repeated with its own result (and, when
    // it was paid, its terminal and tender data).
    void setOriginalResult(const QString& result) { m_originalResult = result; }
    void setTerminalSubStatus(const QString& subStatus) { m_subStatus = subStatus; }
    // The TotalAmount a paid answer carries, when it is not the amount asked (a partial
    // approval); empty: the amount asked.
    void setApprovedAmount(const QString& amount) { m_approvedAmount = amount; }
    void setReaderCount(int count) { m_readerCount = count; }
    // Before answering a card payment, runs the sale's display sequence on the device connection.
    void setDisplaySequenceBeforeCardAnswer(bool on) { m_sequenceBeforeCardAnswer = on; }
    // The kiosk's device port: a card payment with the display sequence on opens the device
    // connection itself when none is open.
    void setKioskDevicePort(quint16 port) { m_kioskDevicePort = port; }
    // The device requests of a sale (saleSequence() unless set).
    void setSaleSequence(const QList<DeviceOutput>& outputs) { m_saleSequence = outputs; }
    // Every device request written in chunks of these sizes (the rest in a last chunk).
    void setDeviceChunks(const QList<int>& sizes) { m_deviceChunks = sizes; }

    // --- device side ---------------------------------------------------------------------
    // Connects to the kiosk's device port from the given local address; waits for the result.
    bool connectToKiosk(quint16 port, const QHostAddress& from = QHostAddress(QHostAddress::LocalHost));
    bool deviceConnected() const;
    // Waits until the kiosk has closed the device connection.
    bool waitForDeviceDisconnect(int timeoutMs = TestWait::boundMs);
    void closeDeviceConnection();

    static QString deviceRequest(const QString& requestId, const DeviceOutput& output);
    // A request to several devices at once, one Output each; the declaration names the encoding.
    static QString deviceRequest(const QString& requestId, const QList<DeviceOutput>& outputs,
                                 const QString& encoding = QStringLiteral("utf-8"),
                                 const QString& workstationId = QStringLiteral("VelmoPOS"));
    static QByteArray frame(const QString& document);
    // The document's payload in the named encoding (ISO-8859-1, UTF-16LE, ...).
    static QByteArray frame(const QString& document, const char* encoding);
    void sendDeviceBytes(const QByteArray& bytes);
    // Writes the frame in chunks of the given sizes (the rest in a last chunk); after each but
    // the last it waits until delivered() holds, or briefly when none is given.
    void sendDeviceFrameInChunks(const QByteArray& frame, const QList<int>& sizes, const std::function<bool()>& delivered = {});

    // The display texts, receipt and journal of one sale, each sent after the previous answer.
    static QList<DeviceOutput> saleSequence();
    // Sends the sequence with RequestIDs base.1, base.2, ...; returns at once, runs on answers.
    void startDeviceSequence(const QList<DeviceOutput>& outputs, const QString& baseRequestId = QStringLiteral("7"));
    bool sequenceDone() const { return m_sequence.isEmpty() && m_awaitingAnswers == 0; }

    const QList<DeviceAnswer>& deviceAnswers() const { return m_deviceAnswers; }
    bool waitForDeviceAnswers(int count, int timeoutMs = TestWait::boundMs);

private:
    void onRequestConnection();
    void onRequestData(QTcpSocket* socket);
    void handleRequest(QTcpSocket* socket, const QByteArray& frame);
    void respond(QTcpSocket* socket, const Request& request);
    void answer(QTcpSocket* socket, const Request& request, const QString& result);
    void writeChunked(QTcpSocket* socket, const QByteArray& bytes, bool thenClose);
    QString resultFor(const Request& request);
    QString answerFor(const Request& request, const QString& result, const QString& subStatus) const;
    // Runs a card payment: it becomes the terminal's last transaction.
    void run(const Request& request, const QString& result);
    void runSaleThen(QTcpSocket* socket, const Request& request);
    void onDeviceData();
    void sendNextInSequence();

    QTcpServer* m_server = nullptr;
    QHash<QTcpSocket*, QByteArray> m_requestBuffers;
    QList<Request> m_requests;
    QHash<QString, Behaviour> m_behaviour;
    QHash<QString, QString> m_overallResult;
    QHash<QString, QStringList> m_queuedResults;
    QStringList m_queuedSubStatuses;
    QString m_lastTransaction = QStringLiteral("100");
    QList<int> m_answerChunks;
    struct Held {
        QPointer<QTcpSocket> socket;
        Request request;
    };
    QList<Held> m_held;
    QHash<QString, QByteArray> m_rawAnswers;  // payloads
    quint16 m_kioskDevicePort = 0;
    QList<DeviceOutput> m_saleSequence = saleSequence();
    QList<int> m_deviceChunks;
    QString m_originalResult = QStringLiteral("Success");
    struct Ran {
        QString result;
        QString amount;
    };
    QHash<QString, Ran> m_ran;  // card payments the terminal ran, by RequestID
    QString m_subStatus = QStringLiteral("Ready");
    QString m_approvedAmount;
    int m_readerCount = 1;
    bool m_sequenceBeforeCardAnswer = false;

    QTcpSocket* m_device = nullptr;
    QByteArray m_deviceBuffer;
    QList<DeviceAnswer> m_deviceAnswers;
    QList<QString> m_sequence;  // documents still to send
    int m_awaitingAnswers = 0;
    std::function<void()> m_afterSequence;
};
