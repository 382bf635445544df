#include "backend/MessageServerGraphql.h"

#include "backend/StoredRecords.h"

RequestModel messageServerGraphqlRequest(const QString& document, const QString& requestName, const MessageServerLogin& terminal) {
    RequestModel model;
    model.path = QStringLiteral("/api/graphql");
    model.requestName = requestName;
    model.method = RequestMethod::Post;
    model.body = Json{{"query", document.toStdString()}};
    model.useToken = true;
    model.host = terminal.messageServer;
    model.port = terminal.messagePort;
    model.scheme = QStringLiteral("http");
    return model;
}
