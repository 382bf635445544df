#pragma once

#include "models/GeneralSettingsModel.h"
#include "models/KioskThemeSettingsModel.h"

// The pair the settings state holds; whoever builds it sets both halves.
struct SettingsModel {
    GeneralSettingsModel generalSettings;
    KioskThemeSettingsModel kioskThemeSettings;

    bool operator==(const SettingsModel&) const = default;
};
