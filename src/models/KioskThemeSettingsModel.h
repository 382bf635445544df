#pragma once

#include "models/KioskTheme.h"

#include <optional>

// The cloud's theme answer: its first theme.
struct KioskThemeSettingsModel {
    std::optional<KioskTheme> kioskTheme;

    // The whole cloud answer; none when data.KioskTheme is null or empty.
    static KioskThemeSettingsModel fromJson(const Json& answer);
    // An empty object without a theme, else {"data": {"KioskTheme": [theme]}}.
    Json toJson() const;

    bool operator==(const KioskThemeSettingsModel&) const = default;
};
