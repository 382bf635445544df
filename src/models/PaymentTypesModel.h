#pragma once

#include "models/PaymentTypes.h"

#include <QList>
#include <optional>

// The cloud's answer to the account's payment types.
struct PaymentTypesModel {
    std::optional<QList<PaymentTypes>> paymentTypes;  // none when data.PaymentTypes is null

    static PaymentTypesModel fromJson(const Json& answer);
    // {"data": {"PaymentTypes": [...] or null}}
    Json toJson() const;

    bool operator==(const PaymentTypesModel&) const = default;
};
