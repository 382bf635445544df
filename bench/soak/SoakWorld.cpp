#include "SoakWorld.h"

void SoakWorld::forgetHistory() {
    for (LoopbackHttpServer* server : std::initializer_list<LoopbackHttpServer*>{&peers.cloud, &peers.messageServer, &peers.logCollector, &dojo})
        server->forgetRequests();
    peers.cloud.documents.clear();
    peers.cloud.mediaRequests.clear();
    peers.messageServer.documents.clear();
    // The kiosk still holds the newest tokens.
    QStringList& tokens = peers.messageServer.issuedTokens;
    if (tokens.size() > 8) tokens.remove(0, tokens.size() - 8);
    peers.messageServer.hubMessagesReceived.clear();
    for (MessageServerDouble::Terminal& terminal : peers.messageServer.terminals) terminal.closedTickets.clear();
    peers.logCollector.events.clear();
    peers.printer.forgetJobs();
    ccv.forgetHistory();
    dojo.sales.removeIf([](const DojoTerminalServiceDouble::Sale& sale) { return sale.ended(); });
    gateway.forgetClosedConnections();
    peers.cardTerminal.forgetClosedConnections();
    nextCustomer();
}
