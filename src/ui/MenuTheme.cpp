/*
 * Builds the menu's theme by starting from the defaults and replacing only what the settings
 * supply in usable form. The category background is derived last.
 */
#include "ui/MenuTheme.h"

#include "ui/Calculations.h"
#include "state/Converter.h"
#include "core/GVariables.h"
#include "state/SettingProvider.h"

#include <algorithm>

namespace {

QColor colour(const std::optional<QString>& hex, QColor fallback) {
    return GVariables::converter().getColorFromHex(hex).value_or(fallback);
}

}  // namespace

MenuTheme MenuTheme::of(const std::optional<SettingsModel>& settings) {
    MenuTheme theme;
    const std::optional<KioskTheme> kiosk = settings ? settings->kioskThemeSettings.kioskTheme : std::nullopt;
    if (kiosk) {
        theme.backgroundColor = colour(kiosk->backgroundColor, theme.backgroundColor);
        theme.categoryTextColor = colour(kiosk->categoryTextColor, theme.categoryTextColor);
        theme.categoryFontSize = int(kiosk->categoryFontSize.value_or(theme.categoryFontSize));
        // A missing count reads as 0 and fails the test, so the default stays.
        if (kiosk->categoryRowCount.value_or(0) >= 1) theme.categoryRowCount = int(*kiosk->categoryRowCount);
        theme.productBackgroundColor = colour(kiosk->productBackgroundColor, theme.productBackgroundColor);
        theme.productTitleColor = colour(kiosk->productTitleColor, theme.productTitleColor);
        theme.productFontSize = int(kiosk->productFontSize.value_or(theme.productFontSize));
    }
    // Clamped so the alpha below stays within 0 to 1. A value of 50 gives alpha 0.5, and 100 is
    // fully opaque.
    const qint64 transparency = std::clamp<qint64>(kiosk ? kiosk->transparency.value_or(50) : 50, 0, 100);
    // Must follow the theme's overrides, since it reverses the final text colour; setting the
    // alpha comes after because this assignment replaces the whole colour.
    theme.categoryBackgroundColor = GVariables::calculations().getReverseColor(theme.categoryTextColor);
    theme.categoryBackgroundColor.setAlphaF(float(transparency) / 100.0f);
    return theme;
}

MenuTheme MenuTheme::current() { return of(GVariables::settingProvider().settingsModel()); }
