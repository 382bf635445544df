/*
 * Assembles the demo's servers into one matching set: generated secrets, the restaurant's menu and
 * an open work period go in on construction. start() has to succeed before the settings or the
 * summary are read, since both contain ports that exist only once the peers listen. From then on
 * the peers' signals are turned into single report lines, and closed tickets are found by
 * comparing the gathered list with the count from the last look.
 */
#include "DemoPeers.h"

#include "DemoRestaurant.h"
#include "core/KioskConfig.h"
#include "util/JsonRead.h"

#include <QDate>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTimer>

namespace {

// Joins four 32-bit values from the system's random source into 32 hex digits. Padding each to 8
// digits keeps the length fixed: 0x1f becomes 0000001f.
QString randomSecret() {
    QString secret;
    for (int i = 0; i < 4; ++i) secret += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, QLatin1Char('0'));
    return secret;
}

// Wraps the value in single quotes, within which a POSIX shell expands nothing. A quote inside
// closes the string, adds an escaped quote and opens the string again, so it's becomes 'it'\''s'.
QString shellQuoted(const QString& value) {
    QString quoted = value;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Keeps two decimals whatever the value, so 12.5 reads 12.50.
QString amount(double value) { return QString::number(value, 'f', 2); }

}  // namespace

DemoPeers::DemoPeers(QString receiptsFolder, QObject* parent)
    : QObject(parent), printer(std::move(receiptsFolder)), messageServerPassword(randomSecret()) {
    cloud.adminSecret = randomSecret();
    // As the real cloud and collector do, connections carry request after request.
    cloud.keepAlive = true;
    logCollector.keepAlive = true;

    // The same user and password go out through kioskSettings(); the two places must agree or the
    // kiosk cannot log in.
    messageServer.users = {{messageServerUser, messageServerPassword}};
    messageServer.globalSettings = {{QStringLiteral("UserName"), DemoRestaurant::accountEmail}};
    // The cloud filled its own menu when it was constructed, so the call is here mainly to give
    // the point of sale its products.
    setMenuSize(DemoRestaurant::productCount);
    messageServer.tagPrices = DemoRestaurant::optionPrices();
    // An open work period: it started and "ends" at the same moment until the day is closed.
    const std::string opened = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 06:00")).toStdString();
    // One object holds a WorkPeriods array with one period in it. Both one-element lists are spelt
    // as arrays so that the JSON library's brace rules cannot read them as something else.
    messageServer.workPeriods =
        MessageServerDouble::Json::array({{{"WorkPeriods", MessageServerDouble::Json::array({{{"StartDate", opened}, {"EndDate", opened}}})}}});

    connect(&messageServer, &LoopbackHttpServer::requestReceived, this, [this](const HttpRequest& request) {
        // The request is answered right after this signal; look at the tickets once it was.
        if (request.path == QLatin1String("/api/graphql")) QTimer::singleShot(0, this, &DemoPeers::reportNewTickets);
    });
    connect(&logCollector, &LoopbackHttpServer::requestReceived, this, &DemoPeers::reportLogEvent);
    connect(&cardTerminal, &DemoCardTerminal::saleAnswered, this, [this](double value, bool approved) {
        Q_EMIT report(QStringLiteral("card terminal: %1 %2").arg(amount(value), approved ? QStringLiteral("approved")
                                                                                          : QStringLiteral("declined")));
    });
    connect(&printer, &DemoReceiptPrinter::receiptWritten, this,
            [this](const QString& path) { Q_EMIT report(QStringLiteral("printer: receipt written to %1").arg(path)); });
    connect(&printer, &DemoReceiptPrinter::receiptFailed, this,
            [this](const QString& reason) { Q_EMIT report(QStringLiteral("printer: the receipt could not be written: %1").arg(reason)); });
}

// Keeps the menus of the cloud and the point of sale in step by taking both from DemoRestaurant
// with the same size. Product ids at the point of sale are text and count up from 1 in the order
// of the names: the third name gets "3".
void DemoPeers::setMenuSize(int products) {
    if (products != DemoRestaurant::productCount || cloud.categories.empty()) DemoRestaurant::fill(cloud, products);
    messageServer.products.clear();
    int productId = 1;
    for (const QString& name : DemoRestaurant::productNames(products)) messageServer.products.insert(name, QString::number(productId++));
}

// Each listen() runs while the table is built, so one failure does not keep the later peers from
// starting. The first failed entry in table order is the one named, and peers that did start go on
// listening after a false return. The error pointer may be null.
bool DemoPeers::start(QString* error) {
    const std::pair<const char*, bool> started[] = {{"cloud", cloud.listen()},
                                                     {"message server", messageServer.listen()},
                                                     {"log collector", logCollector.listen()},
                                                     {"card terminal", cardTerminal.listen()},
                                                     {"receipt printer", printer.listen()}};
    for (const auto& [name, ok] : started) {
        if (ok) continue;
        if (error) *error = QStringLiteral("The %1 cannot listen on 127.0.0.1").arg(QLatin1String(name));
        return false;
    }
    return true;
}

// Starts with the cloud's own settings and appends those of the other peers, reading addresses and
// ports at the moment of the call.
QList<QPair<QString, QString>> DemoPeers::kioskSettings() const {
    QList<QPair<QString, QString>> settings = cloud.kioskSettings();
    const QString loopback = QStringLiteral("127.0.0.1");
    settings += {{QStringLiteral("update/baseUrl"), cloud.updateBase()},
                 {QStringLiteral("logCollector/host"), loopback},
                 {QStringLiteral("logCollector/port"), QString::number(logCollector.port())},
                 {QStringLiteral("ingenico/host"), cardTerminal.host()},
                 {QStringLiteral("ingenico/port"), QString::number(cardTerminal.port())},
                 {QStringLiteral("printer/port"), QString::number(printer.port())},
                 {QStringLiteral("receipt/receiptHeaderWebAddress"), QStringLiteral("harbour-kitchen.example")},
                 {QStringLiteral("receipt/receiptHeaderPhone"), QStringLiteral("+44 20 7946 0321")},
                 {QStringLiteral("demo/messageServerAddress"), messageServer.host()},
                 {QStringLiteral("demo/username"), messageServerUser},
                 {QStringLiteral("demo/password"), messageServerPassword},
                 {QStringLiteral("demo/applicationName"), QStringLiteral("plomet")},
                 {QStringLiteral("demo/ticketType"), QStringLiteral("Ticket")},
                 {QStringLiteral("demo/departmentName"), QStringLiteral("Restaurant")},
                 {QStringLiteral("demo/terminalName"), QStringLiteral("Kiosk 1")},
                 {QStringLiteral("demo/messagePort"), QString::number(messageServer.port())}};
    return settings;
}

bool DemoPeers::writeSettingsFile(const QString& path, QString* error) const {
    QString text = QStringLiteral("# The kiosk's settings for the demo peers; source this file before starting the kiosk.\n");
    // Quoting lets a value contain spaces, quotes or dollar signs without the shell acting on them
    // when the file is sourced.
    for (const auto& [key, value] : kioskSettings())
        text += QStringLiteral("export %1=%2\n").arg(KioskConfig::environmentName(key), shellQuoted(value));
    // QSaveFile collects the text in a temporary file that commit() puts in the target's place, so
    // a failure on the way leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

QStringList DemoPeers::summary() const {
    // Pads each label to 18 columns so that the texts line up: "staff PIN" has 9 characters and
    // gets 9 spaces.
    const auto line = [](const char* label, const QString& text) { return QString::fromLatin1(label).leftJustified(18) + text; };
    return {line("cloud account", QStringLiteral("%1 (%2) at %3").arg(DemoRestaurant::restaurantName, DemoRestaurant::accountEmail, cloud.graphqlBase())),
            line("message server", QStringLiteral("%1:%2, user %3, work period open").arg(messageServer.host()).arg(messageServer.port()).arg(messageServerUser)),
            line("card terminal", QStringLiteral("%1:%2 (card bridge), declines amounts whose cents are .13").arg(cardTerminal.host()).arg(cardTerminal.port())),
            line("receipt printer", QStringLiteral("127.0.0.1:%1 (network), receipts as text in %2").arg(printer.port()).arg(printer.folder())),
            line("log collector", QStringLiteral("127.0.0.1:%1").arg(logCollector.port())),
            line("staff PIN", DemoRestaurant::staffPin)};
}

// Gathers the closed tickets of each terminal into one list and reports from the remembered count
// onwards: with 3 counted and 5 gathered, indexes 3 and 4 get a line. When the list has not grown
// the loop does nothing, which is why a call can be queued for every GraphQL request.
void DemoPeers::reportNewTickets() {
    QList<MessageServerDouble::Ticket> closed;
    for (const MessageServerDouble::Terminal& terminal : messageServer.terminals) closed += terminal.closedTickets;
    for (qsizetype i = m_closedTickets; i < closed.size(); ++i) {
        const MessageServerDouble::Ticket& ticket = closed.at(i);
        QStringList lines;
        for (const MessageServerDouble::Order& order : ticket.orders)
            lines << QStringLiteral("%1 x %2 (%3)").arg(order.quantity).arg(order.productName, order.portion);
        Q_EMIT report(ticket.orders.isEmpty() ? QStringLiteral("point of sale: ticket %1 closed without orders (a connection test)").arg(ticket.number)
                                              : QStringLiteral("point of sale: ticket %1 closed, %2, total %3")
                                                    .arg(ticket.number, lines.join(QStringLiteral(", ")), amount(messageServer.totalOf(ticket))));
    }
    m_closedTickets = int(closed.size());
}

void DemoPeers::reportLogEvent(const HttpRequest& request) {
    // Only the kiosk's failures are worth a line; the collector keeps every event.
    try {
        // Parsing can throw on a malformed body, and Qt does not support exceptions passing
        // through signal delivery, so the catch below has to stay around it. An event without an
        // "@x" member gives no line, and text that cannot be read from a member is left blank.
        const Json event = JsonRead::parse(request.body);
        if (!event.is_object() || !event.contains("@x")) return;
        Q_EMIT report(QStringLiteral("kiosk error: %1: %2")
                          .arg(JsonRead::text(event, "Stage").value_or(QString()), JsonRead::text(event, "@x").value_or(QString())));
    } catch (...) {
        // An event that is not one JSON object is the collector's business, not the demo's.
    }
}
