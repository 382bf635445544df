#pragma once

#include "backend/RequestMethod.h"
#include "util/JsonRead.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

using RequestHeaders = std::vector<std::pair<QString, QString>>;

// One described request to the cloud or the message server, carried out by ApiService.
struct RequestModel {
    // Appended to the base address without a port; the URI path with one ("Token" -> /Token).
    QString path;
    // Human-readable; used in the failure text of list mode.
    QString requestName;
    RequestMethod method = RequestMethod::Post;
    // The body's fields (a JSON object), or none.
    std::optional<Json> body;
    // Add the stored bearer token when one is stored.
    bool useToken = false;
    // Without a port: the base address that path is appended to; with one: the bare host.
    // None means ApiService::baseUrl().
    std::optional<QString> host;
    QString scheme = QStringLiteral("http");
    std::optional<int> port;
    // Send the body as form fields instead of JSON.
    bool rawBody = false;
    // The query string of a GET without a port.
    std::optional<QString> query;
    std::optional<RequestHeaders> headers;
    // The answer is a JSON array whose first element is the result.
    bool listMode = false;
};
