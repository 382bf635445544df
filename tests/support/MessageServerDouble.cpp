/*
 * Plays the server side of a client's whole conversation on loopback: password tokens, GraphQL
 * calls, and a hub over WebSocket frames built by hand. An HTTP request enters at handle(), where
 * a fault scripted for the path wins before any routing. A GraphQL call then passes the token
 * check, the scripts for its field and at last execute(), which works on terminals and tickets in
 * memory. The order of calls matters: GraphQL needs a token issued earlier, and a hub connection
 * needs a connection token from negotiate(). takeOver() turns an accepted upgrade into a HubPeer,
 * which lives until the server is destroyed. Most ids share one counter, so their numbers depend
 * on all earlier calls.
 */
#include "MessageServerDouble.h"

#include "GraphqlDocumentReader.h"

#include <QCryptographicHash>
#include <QTcpSocket>
#include <QtEndian>

using Json = nlohmann::ordered_json;

namespace {

// A missing key and a value that is not a string both read as empty text, so callers can look up a
// terminal or product without checking the argument first.
QString text(const Json& arguments, const char* key) {
    auto it = arguments.find(key);
    if (it == arguments.end() || !it->is_string()) return {};
    return QString::fromStdString(it->get<std::string>());
}

// Nothing is returned for a missing or null argument, which leaves the default to the caller: a
// new order takes price 0 and quantity 1, while an update keeps the old quantity.
std::optional<double> number(const Json& arguments, const char* key) {
    auto it = arguments.find(key);
    if (it == arguments.end() || it->is_null()) return std::nullopt;
    if (it->is_number()) return it->get<double>();
    // A float can also arrive as an object that carries its digits as text: {"float":"8.50"} gives
    // 8.5.
    if (it->is_object() && it->contains("float")) return std::stod((*it)["float"].get<std::string>());
    return std::nullopt;
}

// Builds only the body. The HTTP status stays whatever the caller has set, so most errors from
// execute() go out with 200, as GraphQL errors often do.
Json error(const QString& message, const QString& innerMessage = {}) {
    Json e{{"message", message.toStdString()}};
    if (!innerMessage.isEmpty()) e["innerException"] = Json{{"ClassName", "System.Exception"}, {"Message", innerMessage.toStdString()}};
    return Json{{"errors", Json::array({e})}};
}

}  // namespace

// One open hub connection: the server side of the WebSocket framing and the keep-alives.
class HubPeer : public QObject {
public:
    QString token;

    HubPeer(MessageServerDouble* server, QTcpSocket* socket, QString connectionToken)
        : token(std::move(connectionToken)), m_server(server), m_socket(socket) {
        // The socket becomes a child of the peer, so deleting the peer deletes the socket too.
        m_socket->setParent(this);
        QObject::connect(m_socket, &QTcpSocket::readyRead, this, [this] { read(); });
        QObject::connect(m_socket, &QTcpSocket::disconnected, this, [this] { closed(); });
        // The interval is read again at each tick, so setting it to 0 silences connections that
        // are already open. A connection opened while it was 0 has no running timer and stays
        // silent if it is raised later.
        QObject::connect(&m_keepAlive, &QTimer::timeout, this, [this] {
            if (m_server->keepAliveIntervalMs > 0) sendText("{}");
        });
        if (m_server->keepAliveIntervalMs > 0) m_keepAlive.start(m_server->keepAliveIntervalMs);
    }

    void sendText(const QByteArray& payload) { sendFrame(0x1, payload); }
    // Cuts the connection without a close frame, as a network failure would. abort() can itself
    // raise disconnected and so run closed() first; the guard there makes the second call do
    // nothing.
    void drop() {
        m_keepAlive.stop();
        m_socket->abort();
        closed();
    }
    bool isOpen() const { return m_open; }

private:
    // Writes one complete, unmasked frame, as the WebSocket protocol wants from a server. After
    // closed() nothing more is sent.
    void sendFrame(quint8 opcode, const QByteArray& payload) {
        if (!m_open) return;
        QByteArray frame;
        // 0x80 marks the frame as final, so a text frame starts with 0x81.
        frame.append(char(0x80 | opcode));
        // The length takes one of three forms. 5 bytes are written as 5; 300 bytes as 126, 0x01,
        // 0x2c; from 65536 on, 127 is followed by eight bytes, the highest first.
        if (payload.size() < 126) {
            frame.append(char(payload.size()));
        } else if (payload.size() < 65536) {
            frame.append(char(126));
            frame.append(char((payload.size() >> 8) & 0xff));
            frame.append(char(payload.size() & 0xff));
        } else {
            frame.append(char(127));
            for (int shift = 56; shift >= 0; shift -= 8) frame.append(char((quint64(payload.size()) >> shift) & 0xff));
        }
        frame.append(payload);
        m_socket->write(frame);
    }
    // TCP keeps no frame borders: one readyRead may bring half a frame or several. Bytes collect
    // in m_buffer, and the loop takes whole frames off its front until what is left is incomplete.
    void read() {
        m_buffer += m_socket->readAll();
        for (;;) {
            if (m_buffer.size() < 2) return;
            const quint8 opcode = quint8(m_buffer.at(0)) & 0x0f;
            const bool masked = quint8(m_buffer.at(1)) & 0x80;
            quint64 length = quint8(m_buffer.at(1)) & 0x7f;
            qsizetype offset = 2;
            // 126 and 127 are not lengths but say that the real one follows in 2 or 8 bytes. With
            // 0x01, 0x2c behind 126 the length is 300 and the header so far is 4 bytes.
            if (length == 126) {
                if (m_buffer.size() < 4) return;
                length = (quint8(m_buffer.at(2)) << 8) | quint8(m_buffer.at(3));
                offset = 4;
            } else if (length == 127) {
                if (m_buffer.size() < 10) return;
                length = 0;
                for (int k = 0; k < 8; ++k) length = (length << 8) | quint8(m_buffer.at(2 + k));
                offset = 10;
            }
            // The four mask bytes sit between length and payload. A masked payload of 5 bytes
            // therefore starts at offset 6 and needs 11 bytes in the buffer.
            const qsizetype maskAt = offset;
            if (masked) offset += 4;
            // Nothing has been removed yet, so returning here lets the next readyRead parse the
            // same frame again from its start.
            if (quint64(m_buffer.size()) < offset + length) return;
            QByteArray payload = m_buffer.mid(offset, qsizetype(length));
            if (masked)
                for (qsizetype k = 0; k < payload.size(); ++k) payload[k] = char(payload[k] ^ m_buffer[maskAt + (k % 4)]);
            // Must come after the unmasking, which still reads the mask bytes from the buffer.
            m_buffer.remove(0, offset + qsizetype(length));
            // The reply repeats the two-byte status code of the client's close frame. It has to go
            // out before closed(), because sendFrame() drops everything once the peer counts as
            // closed. Frames behind the close are not read.
            if (opcode == 0x8) {
                sendFrame(0x8, payload.left(2));
                m_socket->disconnectFromHost();
                closed();
                return;
            }
            // A ping is answered by a pong with the same payload.
            if (opcode == 0x9) sendFrame(0xA, payload);
            // Just text frames are recorded; binary frames and pongs are taken off the buffer and
            // ignored.
            if (opcode == 0x1) m_server->hubMessagesReceived.append(QString::fromUtf8(payload));
        }
    }
    // Reached from a close frame, from the socket's disconnected signal and from drop(), often
    // twice for one connection. The guard makes hubConnectionClosed fire once per peer.
    void closed() {
        if (!m_open) return;
        m_open = false;
        m_keepAlive.stop();
        Q_EMIT m_server->hubConnectionClosed();
    }

    MessageServerDouble* m_server;
    QTcpSocket* m_socket;
    QByteArray m_buffer;
    QTimer m_keepAlive;
    bool m_open = true;
};

MessageServerDouble::MessageServerDouble(QObject* parent) : LoopbackHttpServer(parent) {}

// Peers are not removed from the list when they close, so this deletes closed and open ones alike.
MessageServerDouble::~MessageServerDouble() { qDeleteAll(m_peers); }

// Keyed by the exact request path and in force until it is replaced; Fault::None brings back the
// normal answer.
void MessageServerDouble::setFault(const QString& path, Fault fault) { m_faults.insert(path, fault); }

// Clears what was scripted per GraphQL field. Faults set for a path with setFault() stay.
void MessageServerDouble::clearFieldScripts() {
    m_fieldFaults.clear();
    m_fieldAnswers.clear();
    m_queuedAnswers.clear();
}

// Wins over queued and standing answers for the field. A call that meets the fault takes nothing
// from the queue.
void MessageServerDouble::setFieldFault(const QString& field, Fault fault) { m_fieldFaults.insert(field, fault); }

// Stands for each later call of the field until replaced or cleared, but gives way to queued
// answers.
void MessageServerDouble::setFieldAnswer(const QString& field, const Json& answer, int status) {
    m_fieldAnswers.insert(field, FieldAnswer{answer, status});
}

// Each queued answer serves one call, in the order added. When the queue is empty the standing
// answer applies, or else execute().
void MessageServerDouble::queueFieldAnswer(const QString& field, const Json& answer, int status) {
    m_queuedAnswers[field].append(FieldAnswer{answer, status});
}

// Callers test for Fault::None first, so the plain reply at the end is a fallback.
HttpReply MessageServerDouble::faulted(const QString& path, Fault fault) const {
    switch (fault) {
    case Fault::None: break;
    case Fault::Error:
        if (path == QLatin1String("/Token"))
            return HttpReply::json(R"({"error":"server_error","error_description":"The server was told to fail"})", 500);
        return HttpReply::json(R"({"Message":"An error has occurred.","error":"The server was told to fail"})", 500);
    // Status 200 is deliberate here: the client gets past its status check and fails only when it
    // parses the body.
    case Fault::NonJson: return HttpReply::text("<html><body>Service Unavailable</body></html>", 200);
    case Fault::Stall: {
        HttpReply r;
        r.stall = true;
        return r;
    }
    case Fault::Drop: {
        HttpReply r;
        r.drop = true;
        return r;
    }
    }
    return {};
}

int MessageServerDouble::openHubConnections() const {
    int open = 0;
    for (const HubPeer* p : m_peers) open += p->isOpen() ? 1 : 0;
    return open;
}

void MessageServerDouble::dropHubConnections() {
    // drop() leaves the peer in m_peers, so the list does not change under the loop; peers closed
    // earlier are skipped.
    for (HubPeer* p : m_peers)
        if (p->isOpen()) p->drop();
}

// Wraps the call in the hub's envelope: C is the message id, M the list of calls, and each call
// has hub H, method M and arguments A. It is built once, so all open connections get the same id.
void MessageServerDouble::sendHubMessage(const QString& method, const Json& arguments) {
    const Json message{{"C", "d-" + std::to_string(m_messageId++)},
                       {"M", Json::array({Json{{"H", "default"}, {"M", method.toStdString()}, {"A", arguments}}})}};
    for (HubPeer* p : m_peers)
        if (p->isOpen()) p->sendText(QByteArray::fromStdString(message.dump()));
}

// Sends the text as it stands, without envelope or message id, so a case can also send what is no
// valid hub message.
void MessageServerDouble::sendHubText(const QByteArray& text) {
    for (HubPeer* p : m_peers)
        if (p->isOpen()) p->sendText(text);
}

HttpReply MessageServerDouble::handle(const HttpRequest& request) {
    // Checked before routing, so a faulted request has no side effects; a faulted start, for one,
    // does not raise startRequests.
    const Fault fault = m_faults.value(request.path, Fault::None);
    if (fault != Fault::None) return faulted(request.path, fault);
    if (request.path == QLatin1String("/Token")) return token(request);
    if (request.path == QLatin1String("/api/graphql")) return graphql(request);
    if (request.path == QLatin1String("/api/helper")) return helper(request);
    if (request.path == QLatin1String("/signalr/negotiate")) return negotiate(request);
    if (request.path == QLatin1String("/signalr/start")) {
        // Counts refused starts too, as the token is checked afterwards. Full decoding is needed
        // because the issued tokens contain +, / and =: ctoken%2B%2F5%3D%3D has to match
        // ctoken+/5==.
        ++startRequests;
        if (!m_connectionTokens.contains(request.query.queryItemValue(QStringLiteral("connectionToken"), QUrl::FullyDecoded)))
            return HttpReply::json(R"({"Message":"The connection id is in the incorrect format."})", 400);
        return HttpReply::json(R"({"Response":"started"})");
    }
    if (request.path == QLatin1String("/signalr/abort")) return HttpReply::json("{}");
    return HttpReply::text("not found", 404);
}

HttpReply MessageServerDouble::token(const HttpRequest& request) {
    if (request.method != "POST" || !request.header("content-type").startsWith("application/x-www-form-urlencoded"))
        return HttpReply::json(R"({"error":"unsupported_grant_type"})", 400);
    // QUrlQuery does not read a plus sign as a space, so a space in a name or password has to
    // arrive as %20.
    const QUrlQuery form(QString::fromUtf8(request.body));
    auto field = [&](const char* key) { return form.queryItemValue(QLatin1String(key), QUrl::FullyDecoded); };
    if (field("grant_type") != QLatin1String("password")) return HttpReply::json(R"({"error":"unsupported_grant_type"})", 400);
    const QString user = field("username");
    if (!users.contains(user) || users.value(user) != field("password"))
        return HttpReply::json(R"({"error":"invalid_grant","error_description":"The user name or password is incorrect."})", 400);
    Json answer{{"token_type", "bearer"}, {"expires_in", 86399}};
    // With grantWithoutToken set, the login still succeeds with 200 but carries no access_token,
    // and nothing is added to issuedTokens. Otherwise the counter moves twice: at 1 it gives
    // token-1 and refresh-2.
    if (!grantWithoutToken) {
        const QString issued = QStringLiteral("token-%1").arg(m_nextId++);
        issuedTokens.append(issued);
        answer = Json{{"access_token", issued.toStdString()}, {"token_type", "bearer"}, {"expires_in", 86399},
                      {"refresh_token", QStringLiteral("refresh-%1").arg(m_nextId++).toStdString()}};
    }
    answer["as:client_id"] = field("client_id").toStdString();
    answer["userName"] = user.toStdString();
    answer["as:device_id"] = "";
    // Both times are fixed text and do not follow the clock; the lifetime is in expires_in.
    answer[".issued"] = "Tue, 15 Dec 2026 06:00:00 GMT";
    answer[".expires"] = "Wed, 16 Dec 2026 06:00:00 GMT";
    return HttpReply::json(QByteArray::fromStdString(answer.dump()));
}

HttpReply MessageServerDouble::helper(const HttpRequest& request) {
    // The query name is read from the form in the request body, not from the URL.
    const QUrlQuery form(QString::fromUtf8(request.body));
    if (form.queryItemValue(QStringLiteral("query")) != QLatin1String("wp"))
        return HttpReply::json(R"([{"Message":"Unknown query"}])", 404);
    return HttpReply::json(QByteArray::fromStdString(workPeriods.dump()));
}

HttpReply MessageServerDouble::graphql(const HttpRequest& request) {
    const QByteArray authorization = request.header("authorization");
    // Cuts the seven characters of "Bearer " and accepts any token still listed in issuedTokens;
    // no expiry is applied.
    if (!authorization.startsWith("Bearer ") || !issuedTokens.contains(QString::fromUtf8(authorization.mid(7))))
        return HttpReply::json(R"({"Message":"Authorization has been denied for this request."})", 401);
    Json body;
    try {
        body = Json::parse(request.body.constData());
    } catch (const std::exception&) {
        return HttpReply::json(QByteArray::fromStdString(error(QStringLiteral("Body is not JSON")).dump()), 400);
    }
    if (!body.is_object() || !body.contains("query") || !body["query"].is_string())
        return HttpReply::json(QByteArray::fromStdString(error(QStringLiteral("No query")).dump()), 400);
    const QString document = QString::fromStdString(body["query"].get<std::string>());
    // Recorded before faults and scripts are looked at, so a case also sees calls that were made
    // to fail. Requests refused above, without a valid token or a query text, are not recorded.
    documents.append(document);
    QString field;
    try {
        field = GraphqlDocumentReader::read(document).field;
    } catch (const std::exception&) {
        // execute() answers the parse error.
    }
    const Fault fault = m_fieldFaults.value(field, Fault::None);
    if (fault != Fault::None) return faulted(request.path, fault);
    // value() looks without creating an entry for the field; the [] access follows only once the
    // queue is known to hold something.
    if (!m_queuedAnswers.value(field).isEmpty()) {
        const FieldAnswer scripted = m_queuedAnswers[field].takeFirst();
        return HttpReply::json(QByteArray::fromStdString(scripted.body.dump()), scripted.status);
    }
    if (m_fieldAnswers.contains(field)) {
        const FieldAnswer scripted = m_fieldAnswers.value(field);
        return HttpReply::json(QByteArray::fromStdString(scripted.body.dump()), scripted.status);
    }
    int status = 200;
    const Json answer = execute(document, status);
    return HttpReply::json(QByteArray::fromStdString(answer.dump()), status);
}

// The pointer leads into the terminals container, so it must not be kept across an insertion.
// execute() fetches it after the registerTerminal branch has returned.
MessageServerDouble::Terminal* MessageServerDouble::terminalOf(const Json& arguments) {
    auto it = terminals.find(text(arguments, "terminalId"));
    return it == terminals.end() ? nullptr : &*it;
}

double MessageServerDouble::totalOf(const Ticket& ticket) const {
    double total = 0;
    for (const Order& o : ticket.orders) {
        double unit = o.price;
        for (const Json& tag : o.tags) {
            if (!tag.is_object()) continue;
            const QString group = QString::fromStdString(tag.value("tagName", std::string()));
            const QString name = QString::fromStdString(tag.value("tag", std::string()));
            // A tag missing from tagPrices adds 0, and one without a quantity counts once.
            unit += tagPrices.value(group).value(name) * tag.value("quantity", 1.0);
        }
        total += unit * o.quantity;
    }
    return total;
}

Json MessageServerDouble::ticketAnswer(const Ticket& ticket) const {
    Json orders = Json::array();
    const double total = totalOf(ticket);
    for (const Order& o : ticket.orders) {
        orders.push_back(Json{{"uid", o.uid.toStdString()},
                              {"quantity", o.quantity},
                              {"states", Json::array({Json{{"stateName", "Status"}, {"state", "New"}}})},
                              {"portion", o.portion.toStdString()},
                              {"tags", o.tags}});
    }
    double paid = 0;
    for (const Json& p : ticket.payments) paid += p.value("amount", 0.0);
    // The total is taken to include ten percent tax, so 11.0 gives 10.0 before tax. What remains
    // is the total less all payments: 28.5 with 10 paid leaves 18.5.
    return Json{{"number", ticket.number.toStdString()}, {"orders", orders}, {"totalAmount", total},
                {"preTaxAmount", total / 1.1},           {"remainingAmount", total - paid}};
}

// Changes status to 400 just for an unreadable document and for getProduct with an unknown name;
// other errors keep the caller's 200.
Json MessageServerDouble::execute(const QString& document, int& status) {
    GraphqlCall call;
    try {
        call = GraphqlDocumentReader::read(document);
    } catch (const std::exception& e) {
        status = 400;
        return error(QString::fromUtf8(e.what()));
    }
    const Json& a = call.arguments;
    // GraphQL returns a result under the alias when the call has one, so the client finds its
    // answer under the name it asked for.
    const std::string key = (call.alias.isEmpty() ? call.field : call.alias).toStdString();
    auto data = [&](Json value) { return Json{{"data", Json{{key, std::move(value)}}}}; };
    const QString& f = call.field;

    if (f == QLatin1String("messageServerAdrressControl")) return data(true);
    if (f == QLatin1String("postTicketRefreshMessage")) {
        ++ticketRefreshes;
        return data(true);
    }
    if (f == QLatin1String("postResetCacheMessage")) {
        ++cacheResets;
        return data(true);
    }
    if (f == QLatin1String("getGlobalSetting")) {
        const QString name = text(a, "name");
        // Three cases are kept apart: an unknown setting answers null, a known one with a null
        // string answers an object whose value is null, and any other gives its text, even if
        // empty.
        if (!globalSettings.contains(name)) return data(nullptr);
        const QString value = globalSettings.value(name);
        return data(Json{{"value", value.isNull() ? Json() : Json(value.toStdString())}});
    }
    if (f == QLatin1String("registerTerminal")) {
        // Registering a name again returns the existing id. The stored user, ticket type and
        // department stay as first given, and so does an open ticket.
        for (const Terminal& t : terminals)
            if (t.name == text(a, "terminal")) return data(t.id.toStdString());
        Terminal t{QStringLiteral("terminal-%1").arg(m_nextId++), text(a, "user"), text(a, "terminal"), text(a, "ticketType"),
                   text(a, "department"), std::nullopt, {}};
        terminals.insert(t.id, t);
        return data(t.id.toStdString());
    }
    if (f == QLatin1String("getProduct")) {
        const QString name = text(a, "name");
        if (!products.contains(name)) {
            // The look-up of an unknown product is a failed request, not an answer.
            Json answer = error(QStringLiteral("GraphQL.ExecutionError: Product not found"), QStringLiteral("Product not found"));
            answer["data"] = Json{{key, nullptr}};
            status = 400;
            return answer;
        }
        return data(Json{{"id", products.value(name).toStdString()}, {"name", name.toStdString()}});
    }
    if (f == QLatin1String("addProduct")) {
        const QString name = text(a, "name");
        // Adding a known product changes nothing and answers the id it already has.
        if (!products.contains(name)) products.insert(name, QString::number(m_nextId++));
        return data(Json{{"id", products.value(name).toStdString()}});
    }

    // Every call from here on needs a registered terminal, so even an unknown field is answered
    // with this error when its terminalId matches none.
    Terminal* terminal = terminalOf(a);
    if (!terminal) return error(QStringLiteral("Terminal not found"), QStringLiteral("Terminal not found"));
    if (f == QLatin1String("createTerminalTicket")) {
        // A terminal has at most one open ticket; creating again returns that one. A single
        // counter value names all its parts: 5 gives id 5, number 1005 and ticket-uid-5.
        if (!terminal->openTicket) {
            const int n = m_nextId++;
            terminal->openTicket = Ticket{QString::number(n), QString::number(1000 + n), QStringLiteral("ticket-uid-%1").arg(n),
                                          {}, Json::array(), Json::array(), {}, false};
        }
        const Ticket& t = *terminal->openTicket;
        return data(Json{{"id", t.id.toStdString()}, {"number", t.number.toStdString()}, {"uid", t.uid.toStdString()}});
    }
    if (!terminal->openTicket) return error(QStringLiteral("No open ticket"), QStringLiteral("There is no open ticket for this terminal"));
    Ticket& ticket = *terminal->openTicket;
    if (f == QLatin1String("updateTerminalTicket")) {
        // Replaces both lists instead of merging, so a list left out of the call becomes empty.
        ticket.states = a.value("states", Json::array());
        ticket.tags = a.value("tags", Json::array());
        return data(true);
    }
    if (f == QLatin1String("addOrderToTerminalTicket")) {
        const QString name = text(a, "productName");
        if (!products.contains(name)) return error(QStringLiteral("GraphQL.ExecutionError: Product not found"), QStringLiteral("Product not found"));
        // The price comes from the call alone, since products holds just ids. Adding the same
        // product twice makes two orders with their own uids.
        Order o{QStringLiteral("order-uid-%1").arg(m_nextId++), name, number(a, "price").value_or(0), number(a, "quantity").value_or(1),
                QStringLiteral("Normal"), Json::array()};
        ticket.orders.append(o);
        return data(ticketAnswer(ticket));
    }
    if (f == QLatin1String("updateOrderOfTerminalTicket")) {
        // Only the quantity survives being left out. A missing price becomes 0, a missing portion
        // empty text and missing tags an empty list.
        for (Order& o : ticket.orders) {
            if (o.uid != text(a, "orderUid")) continue;
            o.productName = text(a, "productName");
            o.price = number(a, "price").value_or(0);
            if (auto q = number(a, "quantity")) o.quantity = *q;
            o.portion = text(a, "portion");
            o.tags = a.value("orderTags", Json::array());
            return data(ticketAnswer(ticket));
        }
        return error(QStringLiteral("Order not found"), QStringLiteral("Order not found"));
    }
    if (f == QLatin1String("payTerminalTicket")) {
        // Stores a copy of all the arguments, with amount replaced by the sum really paid. With a
        // total of 20 and 5 paid, an amount of 0 is stored as 15, and the answer, worked out again
        // after the append, says 0 remains.
        Json payment = a;
        const Json answer = ticketAnswer(ticket);
        const double amount = number(a, "amount").value_or(0);
        // An amount of 0.0 pays what remains.
        payment["amount"] = amount == 0 ? answer["remainingAmount"].get<double>() : amount;
        ticket.payments.append(payment);
        return data(Json{{"remainingAmount", ticketAnswer(ticket)["remainingAmount"]}});
    }
    if (f == QLatin1String("closeTerminalTicket")) {
        // The flag is set before the copy so that the closed ticket carries it. The reset comes
        // last because ticket refers into openTicket. Whether anything remains to be paid is not
        // checked.
        ticket.closed = true;
        terminal->closedTickets.append(ticket);
        terminal->openTicket.reset();
        return data(true);
    }
    return error(QStringLiteral("Cannot query field \"%1\" on type \"Mutation\".").arg(f));
}

HttpReply MessageServerDouble::negotiate(const HttpRequest& request) {
    if (request.query.queryItemValue(QStringLiteral("clientProtocol")) != QLatin1String("1.5"))
        return HttpReply::json(R"({"Message":"Incompatible protocol version."})", 400);
    // The +, / and = make the client percent-encode the token in its later URLs; sent raw or
    // decoded differently, it could fail to match.
    const QString connectionToken = QStringLiteral("ctoken+/%1==").arg(m_nextId++);
    m_connectionTokens.append(connectionToken);
    const Json answer{{"Url", "/signalr"},
                      {"ConnectionToken", connectionToken.toStdString()},
                      {"ConnectionId", QStringLiteral("conn-%1").arg(m_nextId++).toStdString()},
                      {"KeepAliveTimeout", keepAliveTimeoutSeconds},
                      {"DisconnectTimeout", disconnectTimeoutSeconds},
                      {"ConnectionTimeout", 110.0},
                      {"TryWebSockets", true},
                      {"ProtocolVersion", "1.5"},
                      {"TransportConnectTimeout", 5.0},
                      {"LongPollDelay", 0.0}};
    return HttpReply::json(QByteArray::fromStdString(answer.dump()));
}

// Returning false leaves the request to the ordinary HTTP path and handle(), which is also how a
// fault scripted for a hub path gets its answer.
bool MessageServerDouble::takeOver(QTcpSocket* socket, const QByteArray&, const HttpRequest& request) {
    const bool hubPath = request.path == QLatin1String("/signalr/connect") || request.path == QLatin1String("/signalr/reconnect");
    if (!hubPath || m_faults.value(request.path, Fault::None) != Fault::None) return false;
    if (request.header("upgrade").toLower() != "websocket") return false;
    const QString connectionToken = request.query.queryItemValue(QStringLiteral("connectionToken"), QUrl::FullyDecoded);
    if (!m_connectionTokens.contains(connectionToken) ||
        request.query.queryItemValue(QStringLiteral("transport")) != QLatin1String("webSockets"))
        return false;  // answered by handle() with 404
    // The WebSocket handshake proves itself this way: SHA-1 over the client's key and the
    // protocol's fixed GUID, in Base64. A client refuses the upgrade if the value differs.
    const QByteArray accept =
        QCryptographicHash::hash(request.header("sec-websocket-key") + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1)
            .toBase64();
    socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " + accept +
                  "\r\n\r\n");
    // Detaches the HTTP server's own handlers from the socket, so that WebSocket bytes are not
    // read as HTTP. It has to precede the HubPeer, which connects its handlers next.
    socket->disconnect(this);
    auto* peer = new HubPeer(this, socket, connectionToken);
    m_peers.append(peer);
    ++hubConnectionsOpened;
    // The init message tells the client the transport is up.
    if (request.path == QLatin1String("/signalr/connect")) peer->sendText(R"({"C":"d-0","S":1,"M":[]})");
    // Emitted last, when the peer is already listed, counted and, for a first connect, sent its
    // init message, so a listener can send to it at once. A reconnect gets no init message.
    Q_EMIT hubConnectionOpened();
    return true;
}
