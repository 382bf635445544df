/*
 * Finds a setting by comparing the exact, case-sensitive key with each table entry in turn.
 */
#include "core/KioskSettings.h"

#include <algorithm>

std::optional<KioskSetting> KioskSettings::find(std::string_view key) {
    const auto found = std::find_if(entries.begin(), entries.end(), [key](const KioskSettingEntry& e) { return e.key == key; });
    if (found == entries.end()) return std::nullopt;
    return found->setting;
}
