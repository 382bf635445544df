/*
 * Plays a GraphQL log insert: one request passes checks of route, secret, content type, document
 * and variables in turn, the first failure decides the error sent back, and accepted rows collect
 * in the public list.
 */
#include "CloudLogsTableDouble.h"

namespace {
HttpReply graphqlError(const char* message, const char* code) {
    nlohmann::ordered_json body = {{"errors", {{{"message", message}, {"extensions", {{"path", "$"}, {"code", code}}}}}}};
    return HttpReply::json(QByteArray::fromStdString(body.dump()));
}
}  // namespace

HttpReply CloudLogsTableDouble::handle(const HttpRequest& request) {
    if (request.method != "POST" || request.path != QLatin1String("/v1/graphql")) return HttpReply::text("not found", 404);
    if (request.header("x-hasura-admin-secret") != m_adminSecret.toUtf8())
        return graphqlError("invalid x-hasura-admin-secret/x-hasura-access-key", "access-denied");
    if (!request.header("content-type").startsWith("application/json")) return graphqlError("invalid content type", "invalid-headers");
    // With exceptions turned off, broken JSON parses to a discarded value, which is no object and
    // so ends as "parse-failed".
    const auto body = nlohmann::ordered_json::parse(request.body.toStdString(), nullptr, false);
    if (!body.is_object() || !body.contains("query") || !body["query"].is_string()) return graphqlError("invalid request", "parse-failed");
    const std::string query = body["query"];
    // The match is on literal text, so a document written as "insert_Logs(objects:$objects)",
    // without the space, is refused.
    if (query.find("insert_Logs(objects: $objects)") == std::string::npos) return graphqlError("field not found", "validation-failed");
    // A missing path yields null, which the next check refuses.
    const auto objects = body.value("/variables/objects"_json_pointer, nlohmann::ordered_json());
    if (!objects.is_object() && !objects.is_array()) return graphqlError("expected objects", "validation-failed");
    // GraphQL lets a single object stand for a list of one, so both forms are accepted.
    const auto list = objects.is_array() ? objects : nlohmann::ordered_json::array({objects});
    for (const auto& row : list) {
        if (!row.is_object() || !row.contains("log") || !row["log"].is_string())
            return graphqlError("expecting a value for non-nullable field \"log\"", "validation-failed");
        rows.append(row);
    }
    nlohmann::ordered_json answer = {{"data", {{"insert_Logs", {{"affected_rows", list.size()}}}}}};
    return HttpReply::json(QByteArray::fromStdString(answer.dump()));
}
