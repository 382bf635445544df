#pragma once

#include "util/JsonRead.h"

#include <QString>
#include <optional>

// One order type, such as dining in or taking away.
struct DeliveryTypesModel {
    std::optional<QString> name;   // the button text of the order-type sheet
    std::optional<QString> value;  // the delivery type the button sets

    static DeliveryTypesModel fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const DeliveryTypesModel&) const = default;
};
