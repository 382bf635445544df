#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// Reads the one-root-field GraphQL documents the kiosk sends, the way a server's parser
// would: string literals are unescaped, so a value that broke out of its literal shows up as
// a parse error or a wrong argument.
struct GraphqlCall {
    QString operation;  // "query" or "mutation"
    QString alias;      // empty when none
    QString field;
    nlohmann::ordered_json arguments = nlohmann::ordered_json::object();
    QString selection;  // the selection set's text without its outer braces, or empty
};

namespace GraphqlDocumentReader {
// Throws std::runtime_error with the position on a malformed document.
GraphqlCall read(const QString& document);
}
