/*
 * Builds the message-server query that looks a product up by name, using the shared request
 * builder for everything but the body.
 */
#include "backend/Queries.h"

#include "util/GraphqlText.h"
#include "backend/MessageServerGraphql.h"
#include "models/TerminalModel.h"
#include "util/Utf8Text.h"

RequestModel Queries::_graphqlTerminalRequestModel(Json body, const TerminalModel& terminal) const {
    RequestModel model = messageServerGraphqlRequest({}, QStringLiteral("Get Product"), terminal);
    // The request is built with an empty body first and the real one is moved in afterwards.
    model.body = std::move(body);
    return model;
}

RequestModel Queries::checkProductAvailable(const std::optional<QString>& productName, const TerminalModel& terminal) const {
    // GraphqlText writes the name as a GraphQL value, so the template has no quotes around %1.
    const QString document = QStringLiteral("{product:getProduct(name:%1){id name}}").arg(GraphqlText::string(productName));
    return _graphqlTerminalRequestModel(Json{{"query", Utf8Text::string(document)}}, terminal);
}
