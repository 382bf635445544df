#pragma once

#include "LoopbackHttpServer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

// The Dojo cloud terminal service on 127.0.0.1: terminals under "/pac/terminals/", sale
// transactions with their states, polls and cancel. Every request must carry the connect.v2
// media type, Basic authorisation with the user "VelmoPOS" and the account's access key, and
// the software house and installer ids; a request without them is refused as the service
// refuses it. Each route can be told to fail, answer a bad body, stall or drop; a stalled or
// dropped request has still been carried out (a sale created, a poll counted, a cancel taken):
// only its answer is lost, as when the network fails on the way back.
class DojoTerminalServiceDouble : public LoopbackHttpServer {
    Q_OBJECT
public:
    enum class Route { Terminal, Sale, Transaction, Cancel };
    enum class Fault { None, Error, BadBody, Stall, Drop };

    struct Terminal {
        QString tid;
        QString status = QStringLiteral("AVAILABLE");  // "BUSY" while a sale runs, "OFFLINE"
        QString currency = QStringLiteral("GBP");
        QString location = QStringLiteral("Counter");
    };
    // "SUCCESSFUL", "UNSUCCESSFUL", "TIMED_OUT", "CANCELLED", "DECLINED".
    static bool isFinal(const QString& result);
    // What the transaction shows at one poll; any other result means it still runs.
    struct Step {
        QStringList notifications;
        QString transactionResult;
        QString userMessage;
        // The amount the card was charged, in minor units, when it is not the sale's (a
        // partial approval).
        std::optional<qint64> approvedAmount;
        // The "requestId" the answer names, when it is not the polled sale's (a service that
        // mixes up its transactions).
        QString answeredFor;
    };
    struct Sale {
        QString requestId;
        QString tid;
        qint64 amount = 0;
        QString currency;
        QList<Step> steps;
        int polls = 0;
        bool cancelRequested = false;
        Step shown;  // the state of the last poll
        // Ended by a result of its own: an answer naming another sale ends nothing.
        bool ended() const { return shown.answeredFor.isEmpty() && isFinal(shown.transactionResult); }
    };

    explicit DojoTerminalServiceDouble(QObject* parent = nullptr);

    // The address a payment type's "Address" holds.
    QString address() const { return url().toString(); }

    QString accessKey = QStringLiteral("dojo-test-key");
    QHash<QString, Terminal> terminals;
    void addTerminal(const Terminal& terminal) { terminals.insert(terminal.tid, terminal); }

    // Every new sale plays these states, one per poll; the last one stays.
    QList<Step> saleScript;
    // Answers the next sale requests with this message instead of starting a transaction.
    std::optional<QString> refuseSalesWith;

    // The fault applies to the route's next `times` requests (every one when negative).
    void setFault(Route route, Fault fault, int errorStatus = 500, int times = -1);
    void clearFaults() { m_faults.clear(); }

    QList<Sale> sales;
    const Sale* sale(const QString& requestId) const;
    // Requests refused for their headers or authorisation.
    int refused = 0;

    // The Authorization value the service accepts.
    QByteArray expectedAuthorization() const;

protected:
    HttpReply handle(const HttpRequest& request) override;

private:
    struct FaultSetting {
        Fault fault = Fault::None;
        int status = 500;
        int times = -1;
    };
    std::optional<HttpReply> checkHeaders(const HttpRequest& request);
    // The fault of the route's next request, counted off; none when it has none.
    std::optional<FaultSetting> takeFault(Route route);
    HttpReply terminalStatus(const QString& tid) const;
    HttpReply startSale(const QString& tid, const HttpRequest& request);
    HttpReply poll(const QString& tid, const QString& requestId);
    HttpReply cancel(const QString& tid, const QString& requestId);
    Sale* findSale(const QString& tid, const QString& requestId);

    std::map<Route, FaultSetting> m_faults;
    int m_nextRequest = 1;
};
