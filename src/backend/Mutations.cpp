/*
 * Builds GraphQL mutations, for a terminal's message server and for the cloud, as requests that
 * the caller has to send. Each builder writes its values into a document as GraphQL literals,
 * wraps the document as a JSON body and hands it to one of two base builders, which add address
 * and authorisation. Builders that first need a tag group name or the device number are
 * coroutines; the others return at once. The object keeps no state between requests, only the two
 * replaceable functions for group names and time.
 */
#include "backend/Mutations.h"

#include "platform/DeviceInfoFunc.h"
#include "core/GVariables.h"
#include "core/KioskConfig.h"
#include "util/GraphqlText.h"
#include "backend/MessageServerGraphql.h"
#include "db/DatabaseHelper.h"
#include "models/ProductModel.h"
#include "models/TerminalModel.h"
#include "util/CloudDateText.h"
#include "util/Utf8Text.h"

using GraphqlText::string;

namespace {

Json queryBody(const QString& document) { return Json{{"query", Utf8Text::string(document)}}; }

// Writes the tags as a GraphQL list in the order given, a missing quantity as 1; without tags the
// result is "[]".
QString orderTagList(const std::vector<TicketOrderTag>& tags) {
    QStringList items;
    // All three values go into a single arg call, which replaces the markers in one pass. With
    // chained calls a tag name such as "50%2" would have its "%2" replaced by the tag.
    for (const TicketOrderTag& t : tags)
        items << QStringLiteral("{tagName: %1, tag: %2, quantity: %3}")
                     .arg(string(t.tagName), string(t.tag), GraphqlText::integer(t.quantity.value_or(1)));
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace

Mutations::Mutations()
    : tagGroupName([](std::optional<qint64> id) -> QCoro::Task<std::optional<QString>> {
          // The database helper is looked up at each call, not when Mutations is constructed. The
          // lambda captures nothing, so its coroutine cannot lose captured values while it waits.
          co_return co_await GVariables::dbHelper().getTagGroupName(id);
      }),
      clock([] { return std::chrono::system_clock::now(); }) {}

// The cloud side of the two base builders. Address and secret are read from the configuration for
// each request, so nothing is held here that could become outdated.
RequestModel Mutations::_graphqlBaseRequestModel(Json body, const QString& requestName) const {
    RequestModel model;
    model.path = QStringLiteral("/v1/graphql");
    model.requestName = requestName;
    model.method = RequestMethod::Post;
    model.body = std::move(body);
    // The bearer token stays off because this request identifies itself by the admin secret header
    // below.
    model.useToken = false;
    model.host = KioskConfig::text(KioskSetting::CloudGraphqlUrl);
    model.headers = RequestHeaders{{QStringLiteral("Content-type"), QStringLiteral("application/json")},
                                   {QStringLiteral("x-hasura-admin-secret"), KioskConfig::text(KioskSetting::CloudAdminSecret)}};
    return model;
}

RequestModel Mutations::_graphqlTerminalRequestModel(Json body, const QString& requestName, const TerminalModel& terminal) const {
    // Called with an empty document only for the path, host, port, scheme and token setting; the
    // next line replaces the body it made.
    RequestModel model = messageServerGraphqlRequest({}, requestName, terminal);
    model.body = std::move(body);
    return model;
}

// Gives back the document that queryBody put in. No body and a body in which no "query" text is
// found both give an empty string, so the caller cannot tell them apart.
QString Mutations::documentOf(const RequestModel& model) {
    if (!model.body) return {};
    return JsonRead::text(*model.body, "query").value_or(QString());
}

RequestModel Mutations::messageServerAdrressControl(const TerminalModel& terminal) const {
    return _graphqlTerminalRequestModel(queryBody(QStringLiteral("mutation {messageServerAdrressControl}")),
                                        QStringLiteral("Message Server Address Control"), terminal);
}

RequestModel Mutations::registerTerminal(const TerminalModel& terminal) const {
    const QString document = QStringLiteral("mutation {registerTerminal(user:%1, terminal:%2, ticketType:%3, department:%4)}")
                                 .arg(string(terminal.userName), string(terminal.terminalName), string(terminal.ticketType),
                                      string(terminal.departmentName));
    // The terminal serves twice: its fields fill the document, and its messageServer and
    // messagePort say where the request goes.
    return _graphqlTerminalRequestModel(queryBody(document), QStringLiteral("Register Terminal"), terminal);
}

RequestModel Mutations::createTerminalTicket(const std::optional<QString>& terminalId, const TerminalModel& terminal) const {
    const QString document = QStringLiteral("mutation {createTerminalTicket(terminalId:%1){id number uid}}").arg(string(terminalId));
    return _graphqlTerminalRequestModel(queryBody(document), QStringLiteral("Create Terminal Ticket"), terminal);
}

RequestModel Mutations::updateTerminalTicket(const std::optional<QString>& terminalId, const TicketTags& tags,
                                             const TerminalModel& terminal) const {
    // The markers stand without quotes because string supplies them with the value; the fixed
    // texts bring their own escaped quotes. Quotes around a marker would be doubled.
    const QString document =
        QStringLiteral("mutation {updateTerminalTicket(terminalId:%1, states:[{stateName:\"Provider\", state:\"Plomet\"}], "
                       "tags:[{tagName:\"KioskName\", tag:%2}, {tagName:\"PaymentType\", tag:%3}, {tagName:\"DeliveryType\", tag:%4}])}")
            .arg(string(terminalId), string(tags.kioskName), string(tags.paymentType), string(tags.deliveryType));
    return _graphqlTerminalRequestModel(queryBody(document), QStringLiteral("Update Terminal Ticket"), terminal);
}

RequestModel Mutations::addOrderToTerminalTicket(const TicketLine& line, const std::optional<QString>& terminalId,
                                                 const TerminalModel& terminal) const {
    // A missing quantity is sent as 1, while a missing price is handed to real as missing. The
    // update of an order does the opposite: it sends price 0.0 and hands on the quantity as it is.
    const QString document =
        QStringLiteral("mutation {addOrderToTerminalTicket(terminalId:%1, productName:%2, price:%3, quantity:%4)"
                       "{number orders{uid quantity states{stateName state} portion tags{tag tagName price quantity}} "
                       "totalAmount preTaxAmount remainingAmount}}")
            .arg(string(terminalId), string(line.productName), GraphqlText::real(line.price),
                 GraphqlText::integer(line.quantity.value_or(1)));
    return _graphqlTerminalRequestModel(queryBody(document), QStringLiteral("Add Order To Terminal Ticket"), terminal);
}

RequestModel Mutations::addOrderToTerminalTicket(const ProductModel& line, const std::optional<QString>& terminalId,
                                                 const TerminalModel& terminal) const {
    return addOrderToTerminalTicket(TicketLine::of(line), terminalId, terminal);
}

// The parameters are taken by value because the body is suspended during the name lookups, when a
// caller's temporaries may be gone. The Mutations object itself must outlive the task, since
// tagGroupName is used after a wait.
QCoro::Task<RequestModel> Mutations::updateOrderOfTerminalTicket(std::optional<QString> orderUid, ProductModel line,
                                                                 std::optional<QString> terminalId, TerminalModel terminal) const {
    TicketLine values = TicketLine::of(line);
    // The names are looked up one after another, so the tags keep the order in which they were
    // selected. Each is appended to whatever TicketLine::of already supplied.
    for (const Tags& chosen : line.selectedOrderTags) {
        std::optional<QString> group;
        if (tagGroupName) group = co_await tagGroupName(chosen.tagGroupId);
        // When there is no lookup function, or it finds no name, the tag is still sent, with an
        // empty group name.
        values.orderTags.push_back({group.value_or(QString()), chosen.velmoName, chosen.count});
    }
    // Passing a TicketLine selects the overload below, which builds the document without waiting.
    co_return updateOrderOfTerminalTicket(orderUid, values, terminalId, terminal);
}

RequestModel Mutations::updateOrderOfTerminalTicket(const std::optional<QString>& orderUid, const TicketLine& line,
                                                    const std::optional<QString>& terminalId,
                                                    const TerminalModel& terminal) const {
    const QString document =
        QStringLiteral("mutation {updateOrderOfTerminalTicket(terminalId:%1, orderUid:%2, productName:%3, price:%4, quantity:%5, "
                       "portion:%6, orderTags:%7){orders{uid quantity tags{tag tagName price quantity}} totalAmount remainingAmount}}")
            .arg(string(terminalId), string(orderUid), string(line.productName), GraphqlText::real(line.price.value_or(0.0)),
                 GraphqlText::integer(line.quantity), string(line.portion), orderTagList(line.orderTags));
    return _graphqlTerminalRequestModel(queryBody(document), QStringLiteral("Update Order Of Terminal Ticket"), terminal);
}

RequestModel Mutations::payTerminalTicket(const std::optional<QString>& terminalId, const TicketPayment& payment,
                                          const TerminalModel& terminal) const {
    // The sale's cents when known (the terminal approved exactly them); else the terminal's
    // amount text read as a number and written canonically, a text that is not a plain decimal
    // counting as absent.
    const std::optional<double> amount = payment.saleCents ? std::optional<double>(double(*payment.saleCents) / 100.0)
                                         : payment.amountText ? GraphqlText::parseDecimal(*payment.amountText)
                                                              : std::nullopt;
    // A sale of 1250 cents is sent as 12.5; the conversion to double comes before the division,
    // which in whole numbers would give 12. Known cents win even when they are 0, and without
    // cents or a readable text the amount is 0.0. The payment type name fills both paymentTypeName
    // and description.
    const QString document =
        QStringLiteral("mutation {payTerminalTicket(terminalId:%1, paymentTypeName:%2, description:%3, paymentData:%4, "
                       "executePaymentProcessors:true, amount:%5){remainingAmount}}")
            .arg(string(terminalId), string(payment.paymentTypeName), string(payment.paymentTypeName), string(payment.paymentData),
                 GraphqlText::real(amount.value_or(0.0)));
    return _graphqlTerminalRequestModel(queryBody(document), QStringLiteral("Pay Terminal Ticket"), terminal);
}

RequestModel Mutations::closeTerminalTicket(const std::optional<QString>& terminalId, const TerminalModel& terminal) const {
    const QString document = QStringLiteral("mutation {closeTerminalTicket(terminalId:%1)}").arg(string(terminalId));
    return _graphqlTerminalRequestModel(queryBody(document), QStringLiteral("Close Terminal Ticket"), terminal);
}

RequestModel Mutations::postTicketRefresh(const TerminalModel& terminal) const {
    return _graphqlTerminalRequestModel(queryBody(QStringLiteral("mutation {postTicketRefreshMessage(id:0)}")),
                                        QStringLiteral("Post Ticket Refresh"), terminal);
}

RequestModel Mutations::createProduct(const std::optional<QString>& productName, const TerminalModel& terminal) const {
    // Only the name comes from the caller: the product is requested with a single portion,
    // "Normal", at price 1.
    const QString document =
        QStringLiteral("mutation {addProduct(name:%1, portions:[{name:\"Normal\", price:1}]){id}}").arg(string(productName));
    return _graphqlTerminalRequestModel(queryBody(document), QStringLiteral("Create Product"), terminal);
}

RequestModel Mutations::clearCache(const TerminalModel& terminal) const {
    return _graphqlTerminalRequestModel(queryBody(QStringLiteral("mutation {postResetCacheMessage(id:0)}")),
                                        QStringLiteral("Clear Cache"), terminal);
}

QCoro::Task<RequestModel> Mutations::onlineNotifyRequest() const {
    const QString deviceNumber = co_await GVariables::deviceInfo().getDeviceNumber();
    // The clock is read after the wait for the device number, so a slow lookup does not make the
    // heartbeat older. An empty clock function falls back to the system time.
    const QString time = CloudDateText::of(clock ? clock() : std::chrono::system_clock::now());
    // The kiosk's row is found by its device number in macAddress. When no row matches, Hasura
    // answers with affected_rows 0 instead of an error, so a caller has to look at that count to
    // notice it.
    const QString document =
        QStringLiteral("mutation {update_Kiosks(where: {macAddress: {_eq: %1}}, _set: {heartBeat: %2}) {affected_rows}}")
            .arg(string(deviceNumber), string(time));
    // The one mutation here that goes to the cloud, which is why it needs no terminal.
    co_return _graphqlBaseRequestModel(queryBody(document), QStringLiteral("Online Notify Request"));
}
