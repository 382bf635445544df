#pragma once

#include "util/JsonRead.h"

#include <QString>
#include <optional>

// One selectable order tag; in a basket line it carries the count the customer chose.
struct Tags {
    std::optional<qint64> id;
    std::optional<QString> displayName;
    std::optional<QString> color;
    std::optional<QString> createdAt;
    std::optional<QString> description;
    std::optional<qint64> maxQuantity;
    std::optional<double> price;
    std::optional<Json> rate;  // carried unchanged, whatever its kind
    std::optional<qint64> velmoId;
    std::optional<QString> velmoName;
    std::optional<qint64> tagGroupId;
    std::optional<QString> displayPicture;
    std::optional<qint64> sortOrder;
    std::optional<QString> updatedAt;
    std::optional<qint64> count;  // 0 once read from JSON without one

    // "price" may be a number or a text holding one.
    static Tags fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const Tags&) const = default;
};
