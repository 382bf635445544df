#pragma once

#include "util/JsonRead.h"

#include <QString>
#include <optional>
#include <vector>

// The message server's error answer: {"errors": [{"message", "locations", "innerException", "hResult"}]}.
struct Locations {
    std::optional<qint64> line;
    std::optional<qint64> column;

    static Locations fromJson(const Json& map);
    Json toJson() const;
};

struct InnerException {
    std::optional<QString> className;         // "ClassName"
    std::optional<QString> message;           // "Message"
    std::optional<QString> stackTraceString;  // "StackTraceString"
    std::optional<qint64> remoteStackIndex;   // "RemoteStackIndex"
    std::optional<QString> exceptionMethod;   // "ExceptionMethod"
    std::optional<qint64> hResult;            // "HResult"
    std::optional<QString> source;            // "Source"
    std::optional<QString> paramName;         // "ParamName"

    static InnerException fromJson(const Json& map);
    Json toJson() const;
};

struct Errors {
    std::optional<std::vector<Locations>> locations;
    std::optional<QString> message;
    std::optional<InnerException> innerException;
    std::optional<qint64> hResult;

    static Errors fromJson(const Json& map);
    Json toJson() const;
};

struct MessageServerErrorModel {
    std::optional<std::vector<Errors>> errors;

    // Fails (AppError) when a field has the wrong kind.
    static MessageServerErrorModel fromJson(const Json& map);
    Json toJson() const;

    // The text shown for the answer: the first error's inner "Message", else its "message",
    // else "Error"; none when the answer holds no error.
    std::optional<QString> firstErrorText() const;
};
