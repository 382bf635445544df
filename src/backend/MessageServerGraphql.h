#pragma once

#include "backend/RequestModel.h"

struct TerminalModel;

// The GraphQL request to the message server: http://<address>:<port>/api/graphql with the
// bearer token; the document is the only value of "query".
RequestModel messageServerGraphqlRequest(const QString& document, const QString& requestName, const TerminalModel& terminal);
