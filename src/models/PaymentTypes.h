#pragma once

#include "models/PaymentTypeEnum.h"
#include "util/JsonRead.h"

#include <QString>
#include <optional>

// One way of paying, the kind of terminal that serves it and that terminal's free settings.
struct PaymentTypes {
    std::optional<QString> name;
    std::optional<QString> velmoId;
    std::optional<QString> displayName;
    std::optional<PaymentTypeEnum> paymentKind;  // JSON "typeId"
    std::optional<Json> customData;              // always an object when present
    std::optional<QString> createdAt;
    std::optional<qint64> masterUserId;
    std::optional<QString> updatedAt;
    std::optional<qint64> paymentType;

    // "masterUserId", "paymentType" and "customData" are guarded: a value that cannot be
    // read is logged (never the custom data itself) and left empty instead of failing.
    static PaymentTypes fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const PaymentTypes&) const = default;
};
