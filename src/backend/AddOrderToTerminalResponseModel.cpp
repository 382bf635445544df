#include "backend/AddOrderToTerminalResponseModel.h"

#include "util/JsonRecordList.h"

States States::fromJson(const Json& map) {
    JsonRead::requireObject(map, "states");
    return {JsonRead::text(map, "stateName"), JsonRead::text(map, "state")};
}

Json States::toJson() const { return Json{{"stateName", jsonOrNull(stateName)}, {"state", jsonOrNull(state)}}; }

Orders Orders::fromJson(const Json& map) {
    JsonRead::requireObject(map, "orders");
    Orders o;
    o.uid = JsonRead::text(map, "uid");
    o.quantity = JsonRead::number(map, "quantity");
    o.states = JsonRead::recordList<States>(map, "states");
    o.portion = JsonRead::text(map, "portion");
    o.tags = JsonRead::array(map, "tags");
    return o;
}

Json Orders::toJson() const {
    Json out = Json::object();
    out["uid"] = jsonOrNull(uid);
    out["quantity"] = jsonOrNull(quantity);
    JsonRead::putRecordList(out, "states", states);
    out["portion"] = jsonOrNull(portion);
    if (tags) out["tags"] = *tags;
    return out;
}

AddOrderToTerminalTicket AddOrderToTerminalTicket::fromJson(const Json& map) {
    JsonRead::requireObject(map, "addOrderToTerminalTicket");
    AddOrderToTerminalTicket t;
    t.number = JsonRead::text(map, "number");
    t.orders = JsonRead::recordList<Orders>(map, "orders");
    t.totalAmount = JsonRead::number(map, "totalAmount");
    t.preTaxAmount = JsonRead::number(map, "preTaxAmount");
    t.remainingAmount = JsonRead::number(map, "remainingAmount");
    return t;
}

Json AddOrderToTerminalTicket::toJson() const {
    Json out = Json::object();
    out["number"] = jsonOrNull(number);
    JsonRead::putRecordList(out, "orders", orders);
    out["totalAmount"] = jsonOrNull(totalAmount);
    out["preTaxAmount"] = jsonOrNull(preTaxAmount);
    out["remainingAmount"] = jsonOrNull(remainingAmount);
    return out;
}

Data Data::fromJson(const Json& map) {
    JsonRead::requireObject(map, "data");
    Data d;
    if (const auto t = JsonRead::object(map, "addOrderToTerminalTicket")) d.addOrderToTerminalTicket = AddOrderToTerminalTicket::fromJson(*t);
    return d;
}

Json Data::toJson() const {
    Json out = Json::object();
    if (addOrderToTerminalTicket) out["addOrderToTerminalTicket"] = addOrderToTerminalTicket->toJson();
    return out;
}

AddOrderToTerminalResponseModel AddOrderToTerminalResponseModel::fromJson(const Json& map) {
    JsonRead::requireObject(map, "The add-order answer");
    AddOrderToTerminalResponseModel m;
    if (const auto d = JsonRead::object(map, "data")) m.data = Data::fromJson(*d);
    auto errors = map.find("errors");
    m.errors = errors == map.end() ? Json() : *errors;
    return m;
}

Json AddOrderToTerminalResponseModel::toJson() const {
    Json out = Json::object();
    if (data) out["data"] = data->toJson();
    out["errors"] = errors;
    return out;
}

std::optional<QString> AddOrderToTerminalResponseModel::lastOrderUid() const {
    if (!data || !data->addOrderToTerminalTicket || !data->addOrderToTerminalTicket->orders) return std::nullopt;
    const auto& orders = *data->addOrderToTerminalTicket->orders;
    if (orders.empty()) return std::nullopt;
    return orders.back().uid;
}
