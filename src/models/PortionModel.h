#pragma once

#include "util/JsonRead.h"

#include <QString>
#include <optional>

// A portion (size) of a product with its own price.
struct PortionModel {
    std::optional<QString> displayName;
    std::optional<QString> velmoName;
    std::optional<qint64> id;
    std::optional<qint64> velmoId;
    std::optional<qint64> productId;
    std::optional<qint64> sortOrder;
    std::optional<double> price;

    // A cloud Portions element or a copy; "price" must be a number.
    static PortionModel fromJson(const Json& json);
    // The JSON form of a portions row; there the price is stored as text.
    static PortionModel fromDb(const Json& row);
    // A price as a portions row stores it (decimal text); a text that is no number throws AppError.
    static std::optional<double> storedPrice(const std::optional<QString>& stored);
    Json toJson() const;

    bool operator==(const PortionModel&) const = default;
};
