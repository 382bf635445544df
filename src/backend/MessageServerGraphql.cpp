/*
 * Builds, without sending it, the POST request that carries a GraphQL document to a terminal's
 * message server.
 */
#include "backend/MessageServerGraphql.h"

#include "models/TerminalModel.h"
#include "util/Utf8Text.h"

RequestModel messageServerGraphqlRequest(const QString& document, const QString& requestName, const TerminalModel& terminal) {
    RequestModel model;
    model.path = QStringLiteral("/api/graphql");
    model.requestName = requestName;
    model.method = RequestMethod::Post;
    model.body = Json{{"query", Utf8Text::string(document)}};
    model.useToken = true;
    model.host = terminal.messageServer;
    // Without a messagePort the port keeps the value that a new RequestModel has.
    if (terminal.messagePort) model.port = int(*terminal.messagePort);
    model.scheme = QStringLiteral("http");
    return model;
}
