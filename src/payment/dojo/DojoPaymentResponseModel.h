#pragma once

#include "util/JsonRead.h"

#include <QString>
#include <optional>

// The service's answer to a sale request: the new transaction's request id, or a message
// when the terminal refused the sale.
struct DojoPaymentResponseModel {
    std::optional<QString> requestId;
    std::optional<QString> location;
    std::optional<QString> userMessage;

    static DojoPaymentResponseModel fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const DojoPaymentResponseModel&) const = default;
};
