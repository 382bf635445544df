#pragma once

#include "DemoCardTerminal.h"
#include "DemoCloud.h"
#include "DemoReceiptPrinter.h"
#include "LogCollectorDouble.h"
#include "MessageServerDouble.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

// Everything a kiosk talks to, on 127.0.0.1 with free ports: the cloud with the demo
// restaurant's account (GraphQL, enrolment, media, update manifest), the point of sale's
// message server with an open work period, the log collector, a card terminal and a network
// receipt printer. kioskSettings() is what the kiosk's settings must hold to use them,
// including the demo account that the settings screen's Demo Menu button fills in.
class DemoPeers : public QObject {
    Q_OBJECT
public:
    explicit DemoPeers(QString receiptsFolder, QObject* parent = nullptr);

    // Starts listening; false (with the reason) when a peer cannot.
    bool start(QString* error);
    // The restaurant with a menu of that many products (see DemoRestaurant::fill), in the
    // cloud and at the point of sale.
    void setMenuSize(int products);

    // Settings by key ("cloud/graphqlUrl", "demo/password", ...), in a fixed order.
    QList<QPair<QString, QString>> kioskSettings() const;
    // The settings as shell lines "export KIOSK_...='...'", written whole or not at all.
    bool writeSettingsFile(const QString& path, QString* error) const;
    // A few lines on what is served where, for people.
    QStringList summary() const;

    DemoCloud cloud;
    MessageServerDouble messageServer;
    LogCollectorDouble logCollector;
    DemoCardTerminal cardTerminal;
    DemoReceiptPrinter printer;

    static inline const QString messageServerUser = QStringLiteral("pda");
    // Made afresh for every run: nothing secret is built in.
    const QString messageServerPassword;

Q_SIGNALS:
    // One line on something the peers saw: a sale, a ticket, a receipt, a kiosk error.
    void report(const QString& line);

private:
    void reportNewTickets();
    void reportLogEvent(const HttpRequest& request);

    int m_closedTickets = 0;
};
