#pragma once

#include "util/JsonRead.h"

#include <QList>
#include <QString>
#include <optional>

// One frame of the hub read strictly: {"C": message id, "S": 1 for the init message,
// "M": [{"H": hub, "M": method, "A": [arguments]}]}. Other fields are not read.
struct HubMessage {
    struct Invocation {
        QString hub;
        QString method;
        Json arguments;
    };

    std::optional<QString> messageId;
    bool init = false;
    QList<Invocation> invocations;

    // None for a keep-alive (an empty object) or a value that is no object; text that is not
    // JSON, is nested too deep, or has a field of the wrong kind throws AppError.
    static std::optional<HubMessage> fromText(const QString& text);
};
