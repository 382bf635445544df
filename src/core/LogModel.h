#pragma once

#include "util/JsonRead.h"

#include <QString>
#include <optional>

// One log event handed to the log service: a step's stage and what happened in it.
struct LogModel {
    QString stage;
    QString description;
    std::optional<Json> request;     // a request body, or a terminal's reply body
    std::optional<QString> response; // the answer as JSON text
    std::optional<QString> error;    // present: the event is an error event
    // The event records a card charge (a paid answer, a charged order without its ticket):
    // kept longest when events wait to be sent.
    bool charge = false;
};
