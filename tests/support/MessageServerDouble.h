#pragma once

#include "LoopbackHttpServer.h"

#include <QMap>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <nlohmann/json.hpp>

class HubPeer;

// The point of sale's message server on 127.0.0.1: password-grant tokens ("/Token"), the
// GraphQL endpoint ("/api/graphql") with registered terminals, one open ticket per terminal,
// orders with uids, the product set, the cache reset, the e-mail global setting and the
// reachability probe, the work-period helper ("/api/helper"), and the real-time hub
// ("/signalr/..."). Every route can be told to fail; every document received is recorded.
class MessageServerDouble : public LoopbackHttpServer {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;
    enum class Fault { None, Error, NonJson, Stall, Drop };

    struct Order {
        QString uid;
        QString productName;
        double price = 0;
        double quantity = 1;
        QString portion;
        Json tags = Json::array();
    };
    struct Ticket {
        QString id;
        QString number;
        QString uid;
        QList<Order> orders;
        Json states = Json::array();
        Json tags = Json::array();
        QList<Json> payments;
        bool closed = false;
    };
    struct Terminal {
        QString id;
        QString user;
        QString name;
        QString ticketType;
        QString department;
        std::optional<Ticket> openTicket;
        QList<Ticket> closedTickets;
    };

    explicit MessageServerDouble(QObject* parent = nullptr);
    ~MessageServerDouble() override;

    // Every request to the path (query ignored) fails this way from now on.
    void setFault(const QString& path, Fault fault);
    // Every GraphQL document with this root field fails this way from now on (recorded first).
    void setFieldFault(const QString& field, Fault fault);
    // Every GraphQL document with this root field gets this answer instead of being executed.
    void setFieldAnswer(const QString& field, const Json& answer, int status = 200);
    // The next document with this root field gets this answer (once; queued answers go first).
    void queueFieldAnswer(const QString& field, const Json& answer, int status = 200);
    // Drops every field fault and field answer set or queued so far.
    void clearFieldScripts();

    // Accounts that may take a token: user name -> password.
    QMap<QString, QString> users{{QStringLiteral("kiosk"), QStringLiteral("secret")}};
    QStringList issuedTokens;
    QMap<QString, Terminal> terminals;   // by terminal id
    QMap<QString, QString> products;     // name -> id
    // The price of an order tag as the point of sale has it: group name -> tag name -> price.
    QMap<QString, QMap<QString, double>> tagPrices;
    QMap<QString, QString> globalSettings{{QStringLiteral("UserName"), QStringLiteral("owner@example.test")}};
    Json workPeriods = Json::array();
    int cacheResets = 0;
    int ticketRefreshes = 0;
    // Token answers without "access_token" (a server that accepts but grants nothing).
    bool grantWithoutToken = false;

    // Every GraphQL document received, in order.
    QStringList documents;

    // The hub.
    double keepAliveTimeoutSeconds = 20.0;
    double disconnectTimeoutSeconds = 30.0;
    // How often an open hub socket gets a keep-alive frame; 0 stops them (silence).
    int keepAliveIntervalMs = 1000;
    int openHubConnections() const;
    // What the ticket's orders come to: each order's price and its tags' prices (each times its
    // quantity), times the order's quantity.
    double totalOf(const Ticket& ticket) const;
    int hubConnectionsOpened = 0;
    int startRequests = 0;
    QStringList hubMessagesReceived;
    void dropHubConnections();
    void sendHubMessage(const QString& method, const Json& arguments);
    // Any text as one frame to every open hub socket, protocol or not.
    void sendHubText(const QByteArray& text);

Q_SIGNALS:
    void hubConnectionOpened();
    void hubConnectionClosed();

protected:
    HttpReply handle(const HttpRequest& request) override;
    bool takeOver(QTcpSocket* socket, const QByteArray& rawRequest, const HttpRequest& request) override;

private:
    HttpReply token(const HttpRequest& request);
    HttpReply graphql(const HttpRequest& request);
    HttpReply faulted(const QString& path, Fault fault) const;
    HttpReply helper(const HttpRequest& request);
    HttpReply negotiate(const HttpRequest& request);
    Json execute(const QString& document, int& status);
    Json ticketAnswer(const Ticket& ticket) const;
    Terminal* terminalOf(const Json& arguments);

    struct FieldAnswer {
        Json body;
        int status = 200;
    };
    QMap<QString, Fault> m_faults;
    QMap<QString, Fault> m_fieldFaults;
    QMap<QString, FieldAnswer> m_fieldAnswers;
    QMap<QString, QList<FieldAnswer>> m_queuedAnswers;
    QList<HubPeer*> m_peers;
    QStringList m_connectionTokens;
    int m_nextId = 1;
    int m_messageId = 1;
};
