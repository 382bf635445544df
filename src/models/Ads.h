#pragma once

#include "util/JsonRead.h"

#include <QString>
#include <optional>

// One advertisement medium of the attract screen (section 0) or the banner (section 1).
struct Ads {
    std::optional<QString> createdAt;
    std::optional<QString> filename;  // path in the cloud media store
    std::optional<qint64> id;
    std::optional<qint64> kioskTablet;
    std::optional<qint64> masterUserId;
    std::optional<qint64> section;
    std::optional<QString> savedPath;  // the local file; read, never written

    // A cloud object or the JSON form of a sliders row.
    static Ads fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const Ads&) const = default;
};
