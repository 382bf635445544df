#pragma once

#include "util/JsonRead.h"

#include <QString>
#include <optional>

// The entry of the update manifest.
struct VersionControlModel {
    std::optional<QString> version;  // dotted numbers
    std::optional<QString> path;

    static VersionControlModel fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const VersionControlModel&) const = default;
};
