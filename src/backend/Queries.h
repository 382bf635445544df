#pragma once

#include "backend/RequestModel.h"

struct TerminalModel;

// The GraphQL queries of the message server. Stateless.
class Queries {
public:
    // The message-server GraphQL request named "Get Product".
    RequestModel _graphqlTerminalRequestModel(Json body, const TerminalModel& terminal) const;
    RequestModel checkProductAvailable(const std::optional<QString>& productName, const TerminalModel& terminal) const;
};
