/*
 * Converts the add-order answer between JSON and nested structs. One constexpr table per struct
 * pairs each key with its member, and both fromJson and toJson walk that table, so reading and
 * writing cannot drift apart. Each fromJson first insists on a JSON object, then hands over to
 * JsonFields. lastOrderUid works on the finished structs and needs no JSON.
 */
#include "backend/AddOrderToTerminalResponseModel.h"

#include "util/JsonFields.h"

namespace {

using JsonFields::field;

constexpr auto kStates = std::tuple{
    field("stateName", &States::stateName),
    field("state", &States::state),
};

// A key added here is read and written at once; a member without an entry is lost in both
// directions. The names are the wire format and must match the answer exactly.
constexpr auto kOrders = std::tuple{
    field("uid", &Orders::uid),
    field("quantity", &Orders::quantity),
    field("states", &Orders::states).leftOutWhenEmpty(),
    field("portion", &Orders::portion),
    field("tags", &Orders::tags, JsonFields::Array{}).leftOutWhenEmpty(),
};

constexpr auto kTicket = std::tuple{
    field("number", &AddOrderToTerminalTicket::number),
    field("orders", &AddOrderToTerminalTicket::orders).leftOutWhenEmpty(),
    field("totalAmount", &AddOrderToTerminalTicket::totalAmount),
    field("preTaxAmount", &AddOrderToTerminalTicket::preTaxAmount),
    field("remainingAmount", &AddOrderToTerminalTicket::remainingAmount),
};

constexpr auto kData = std::tuple{
    field("addOrderToTerminalTicket", &Data::addOrderToTerminalTicket).leftOutWhenEmpty(),
};

// "errors" is any JSON value, kept unchanged.
constexpr auto kAnswer = std::tuple{
    field("data", &AddOrderToTerminalResponseModel::data).leftOutWhenEmpty(),
    field("errors", &AddOrderToTerminalResponseModel::errors),
};

}  // namespace

States States::fromJson(const Json& map) { return JsonFields::read<States>(JsonRead::requireObject(map, "states"), kStates); }

Json States::toJson() const { return JsonFields::write(*this, kStates); }

Orders Orders::fromJson(const Json& map) { return JsonFields::read<Orders>(JsonRead::requireObject(map, "orders"), kOrders); }

Json Orders::toJson() const { return JsonFields::write(*this, kOrders); }

AddOrderToTerminalTicket AddOrderToTerminalTicket::fromJson(const Json& map) {
    return JsonFields::read<AddOrderToTerminalTicket>(JsonRead::requireObject(map, "addOrderToTerminalTicket"), kTicket);
}

Json AddOrderToTerminalTicket::toJson() const { return JsonFields::write(*this, kTicket); }

Data Data::fromJson(const Json& map) { return JsonFields::read<Data>(JsonRead::requireObject(map, "data"), kData); }

Json Data::toJson() const { return JsonFields::write(*this, kData); }

AddOrderToTerminalResponseModel AddOrderToTerminalResponseModel::fromJson(const Json& map) {
    return JsonFields::read<AddOrderToTerminalResponseModel>(JsonRead::requireObject(map, "The add-order answer"), kAnswer);
}

Json AddOrderToTerminalResponseModel::toJson() const { return JsonFields::write(*this, kAnswer); }

// Only the last order counts: for the uids "a", "b" the result is "b", and if the last order has
// no uid the result is none, even though an earlier one has.
std::optional<QString> AddOrderToTerminalResponseModel::lastOrderUid() const {
    // Tested from the outside in, because each level may be dereferenced only once the one before
    // it is known to exist.
    if (!data || !data->addOrderToTerminalTicket || !data->addOrderToTerminalTicket->orders) return std::nullopt;
    const auto& orders = *data->addOrderToTerminalTicket->orders;
    // A list that is present may still hold nothing, and back() on an empty vector is undefined.
    if (orders.empty()) return std::nullopt;
    return orders.back().uid;
}
