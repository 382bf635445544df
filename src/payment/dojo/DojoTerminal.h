#pragma once

#include "util/JsonRead.h"

#include <QString>
#include <optional>

// A card terminal as the Dojo terminal service describes it.
struct DojoTerminal {
    std::optional<QString> tid;
    std::optional<QString> status;  // "AVAILABLE" when it can take a sale
    std::optional<QString> currency;
    std::optional<QString> location;

    static DojoTerminal fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const DojoTerminal&) const = default;
};
