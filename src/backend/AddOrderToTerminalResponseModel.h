#pragma once

#include "util/JsonRead.h"

#include <QString>
#include <optional>
#include <vector>

// The answer of adding an order to the terminal's ticket.
struct States {
    std::optional<QString> stateName;
    std::optional<QString> state;

    static States fromJson(const Json& map);
    Json toJson() const;
};

struct Orders {
    std::optional<QString> uid;
    std::optional<double> quantity;
    std::optional<std::vector<States>> states;
    std::optional<QString> portion;
    // The order tags as the menu's tag record reads them; kept as received.
    std::optional<Json> tags;

    static Orders fromJson(const Json& map);
    Json toJson() const;
};

struct AddOrderToTerminalTicket {
    std::optional<QString> number;  // the ticket number
    std::optional<std::vector<Orders>> orders;
    std::optional<double> totalAmount;
    std::optional<double> preTaxAmount;
    std::optional<double> remainingAmount;

    static AddOrderToTerminalTicket fromJson(const Json& map);
    Json toJson() const;
};

struct Data {
    std::optional<AddOrderToTerminalTicket> addOrderToTerminalTicket;

    static Data fromJson(const Json& map);
    Json toJson() const;
};

struct AddOrderToTerminalResponseModel {
    std::optional<Data> data;
    Json errors;  // any JSON value, kept unchanged (null when absent)

    static AddOrderToTerminalResponseModel fromJson(const Json& map);
    Json toJson() const;

    // The uid of the last order of the answer, or none.
    std::optional<QString> lastOrderUid() const;
};
