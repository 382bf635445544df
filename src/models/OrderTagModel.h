#pragma once

#include "models/TagGroup.h"

#include <QString>
#include <optional>

// The link of one order-tag group to a product.
struct OrderTagModel {
    std::optional<qint64> tagGroupId;
    std::optional<qint64> id;
    std::optional<qint64> productId;
    std::optional<qint64> userRoleId;
    std::optional<qint64> ticketTypeId;
    std::optional<QString> updatedAt;
    std::optional<qint64> terminalId;
    std::optional<qint64> velmoId;
    std::optional<QString> portionName;
    std::optional<QString> groupCodeName;
    std::optional<qint64> departmentId;
    std::optional<QString> createdAt;
    std::optional<qint64> categoryId;
    std::optional<TagGroup> tagGroup;

    // A cloud TagGroupMaps element (group under the object "TagGroup") or a copy.
    static OrderTagModel fromJson(const Json& json);
    // The JSON form of an order-tag row: the group is JSON text under "tagGroup".
    static OrderTagModel fromDb(const Json& row);
    // "TagGroup" is written only when there is a group.
    Json toJson() const;

    bool operator==(const OrderTagModel&) const = default;
};
