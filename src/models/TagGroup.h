#pragma once

#include "models/Tags.h"

#include <QList>
#include <QString>
#include <optional>

// An order-tag group with its choice limits and its tags in cloud order.
struct TagGroup {
    std::optional<QString> velmoName;
    std::optional<QString> displayName;
    std::optional<qint64> id;
    std::optional<qint64> sortOrder;
    std::optional<qint64> velmoId;
    std::optional<qint64> min;
    std::optional<QString> updatedAt;
    std::optional<qint64> max;
    std::optional<bool> showOpened;
    std::optional<bool> hidden;
    std::optional<QString> createdAt;
    std::optional<bool> tagPictures;
    std::optional<QString> color;
    std::optional<QList<Tags>> tags;  // none when "Tags" is null

    static TagGroup fromJson(const Json& json);
    // "Tags" is written only when the group has a tag list.
    Json toJson() const;

    bool operator==(const TagGroup&) const = default;
};
