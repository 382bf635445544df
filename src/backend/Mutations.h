#pragma once

#include "backend/RequestModel.h"
#include "backend/TicketValues.h"

#include <chrono>
#include <functional>
#include <qcoro/qcorotask.h>

struct TerminalModel;
struct ProductModel;

// The GraphQL mutations of the cloud and of the message server. Values are written with
// GraphqlText, never pasted. Stateless; every call builds a new request.
class Mutations {
public:
    Mutations();

    // The cloud GraphQL request with the admin secret.
    RequestModel _graphqlBaseRequestModel(Json body, const QString& requestName) const;
    // The message-server GraphQL request with the bearer token.
    RequestModel _graphqlTerminalRequestModel(Json body, const QString& requestName, const TerminalModel& terminal) const;

    RequestModel messageServerAdrressControl(const TerminalModel& terminal) const;
    RequestModel registerTerminal(const TerminalModel& terminal) const;
    RequestModel createTerminalTicket(const std::optional<QString>& terminalId, const TerminalModel& terminal) const;
    RequestModel updateTerminalTicket(const std::optional<QString>& terminalId, const TicketTags& tags,
                                      const TerminalModel& terminal) const;
    RequestModel addOrderToTerminalTicket(const TicketLine& line, const std::optional<QString>& terminalId,
                                          const TerminalModel& terminal) const;
    RequestModel addOrderToTerminalTicket(const ProductModel& line, const std::optional<QString>& terminalId,
                                          const TerminalModel& terminal) const;
    RequestModel updateOrderOfTerminalTicket(const std::optional<QString>& orderUid, const TicketLine& line,
                                             const std::optional<QString>& terminalId, const TerminalModel& terminal) const;
    // Reads the group name of every chosen order tag first.
    QCoro::Task<RequestModel> updateOrderOfTerminalTicket(std::optional<QString> orderUid, ProductModel line,
                                                          std::optional<QString> terminalId, TerminalModel terminal) const;
    RequestModel payTerminalTicket(const std::optional<QString>& terminalId, const TicketPayment& payment,
                                   const TerminalModel& terminal) const;
    RequestModel closeTerminalTicket(const std::optional<QString>& terminalId, const TerminalModel& terminal) const;
    RequestModel postTicketRefresh(const TerminalModel& terminal) const;
    RequestModel createProduct(const std::optional<QString>& productName, const TerminalModel& terminal) const;
    RequestModel clearCache(const TerminalModel& terminal) const;

    // The heartbeat: writes the current local time into the cloud kiosk row of this device
    // number (read each time the document is built).
    QCoro::Task<RequestModel> onlineNotifyRequest() const;
    // The cloud account row for the e-mail, stamped with the local time of the call
    // (CloudDocuments.cpp).
    RequestModel masterUserInsert(const std::optional<QString>& email) const;

    // The point-of-sale name of an order-tag group, from the local database; none when unknown.
    std::function<QCoro::Task<std::optional<QString>>(std::optional<qint64>)> tagGroupName;
    // The moment written into the heartbeat and the account row; tests fix it.
    std::function<std::chrono::system_clock::time_point()> clock;

    // The document text alone (what goes under "query").
    static QString documentOf(const RequestModel& model);
};
