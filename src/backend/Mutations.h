#pragma once

#include "backend/RequestModel.h"
#include "backend/TicketValues.h"

struct MessageServerLogin;

// The GraphQL mutations of the cloud and of the message server. Values are written with
// GraphqlText, never pasted. Stateless; every call builds a new request.
class Mutations {
public:
    // The cloud GraphQL request with the admin secret.
    RequestModel _graphqlBaseRequestModel(Json body, const QString& requestName) const;
    // The message-server GraphQL request with the bearer token.
    RequestModel _graphqlTerminalRequestModel(Json body, const QString& requestName, const MessageServerLogin& terminal) const;

    RequestModel messageServerAdrressControl(const MessageServerLogin& terminal) const;
    RequestModel registerTerminal(const MessageServerLogin& terminal) const;
    RequestModel createTerminalTicket(const std::optional<QString>& terminalId, const MessageServerLogin& terminal) const;
    RequestModel updateTerminalTicket(const std::optional<QString>& terminalId, const QString& kioskName,
                                      const QString& paymentTypeDisplayName, const QString& deliveryType,
                                      const MessageServerLogin& terminal) const;
    RequestModel addOrderToTerminalTicket(const TicketLine& line, const std::optional<QString>& terminalId,
                                          const MessageServerLogin& terminal) const;
    RequestModel updateOrderOfTerminalTicket(const std::optional<QString>& orderUid, const TicketLine& line,
                                             const std::optional<QString>& terminalId, const MessageServerLogin& terminal) const;
    RequestModel payTerminalTicket(const std::optional<QString>& terminalId, const TicketPayment& payment,
                                   const MessageServerLogin& terminal) const;
    RequestModel closeTerminalTicket(const std::optional<QString>& terminalId, const MessageServerLogin& terminal) const;
    RequestModel postTicketRefresh(const MessageServerLogin& terminal) const;
    RequestModel createProduct(const std::optional<QString>& productName, const MessageServerLogin& terminal) const;
    RequestModel clearCache(const MessageServerLogin& terminal) const;

    // The document text alone (what goes under "query").
    static QString documentOf(const RequestModel& model);
};
