/*
 * Sets up the soak's extra card bridge and a port for a peer that is down, and trims the doubles'
 * records between orders. endDojoSales() gives running sales a final state and forgetHistory()
 * drops the ended ones, so a cancelled sale goes only if the first is called before the second.
 */
#include "SoakWorld.h"

#include <QTcpServer>

SoakWorld::SoakWorld() {
    if (!faultBridge.listen()) qFatal("the fault bridge cannot listen");
    // The system picks a free port; the listener closes when the constructor returns, leaving only
    // the number.
    QTcpServer reserved;
    if (!reserved.listen(QHostAddress(QHostAddress::LocalHost), 0)) qFatal("no free loopback port");
    m_downPort = reserved.serverPort();
}

void SoakWorld::endDojoSales() {
    for (DojoTerminalServiceDouble::Sale& sale : dojo.sales) {
        if (sale.ended()) continue;
        if (!sale.cancelRequested) qWarning("the kiosk left Dojo sale %s running", qPrintable(sale.requestId));
        const QString result = sale.cancelRequested ? QStringLiteral("CANCELLED") : QStringLiteral("TIMED_OUT");
        sale.shown = {{result}, result, {}, {}};
        auto terminal = dojo.terminals.find(sale.tid);
        if (terminal != dojo.terminals.end()) terminal->status = QStringLiteral("AVAILABLE");
    }
}

void SoakWorld::forgetHistory() {
    for (LoopbackHttpServer* server : std::initializer_list<LoopbackHttpServer*>{&peers.cloud, &peers.messageServer, &peers.logCollector, &dojo})
        server->forgetRequests();
    peers.cloud.documents.clear();
    peers.cloud.mediaRequests.clear();
    peers.messageServer.documents.clear();
    // The kiosk still holds the newest tokens.
    QStringList& tokens = peers.messageServer.issuedTokens;
    // With 11 tokens the first 3 go and the last 8 stay.
    if (tokens.size() > 8) tokens.remove(0, tokens.size() - 8);
    peers.messageServer.hubMessagesReceived.clear();
    for (MessageServerDouble::Terminal& terminal : peers.messageServer.terminals) terminal.closedTickets.clear();
    peers.logCollector.events.clear();
    peers.printer.forgetJobs();
    ccv.forgetHistory();
    // A sale still running keeps its record, because endDojoSales() has to find it there.
    dojo.sales.removeIf([](const DojoTerminalServiceDouble::Sale& sale) { return sale.ended(); });
    gateway.forgetClosedConnections();
    peers.cardTerminal.forgetClosedConnections();
    faultBridge.forgetClosedConnections();
    nextCustomer();
}
