/*
 * Converts the theme between its struct, a JSON object and a settings row, with one field table
 * behind all three methods. Row columns and JSON keys share their names, so no entry needs a row
 * option, and fromJson and fromDb differ only in the JsonFields function they call.
 */
#include "models/KioskTheme.h"

#include "util/JsonFields.h"

namespace {

using JsonFields::field;

// Each key is paired with its member by hand, and many members share a type: swapping
// productRowCount with productLineRowCount would still compile and would exchange the two values.
// A member without an entry stays absent after reading and is left out when writing.
constexpr auto kKioskThemeFields = std::tuple{
    field("backgroundColor", &KioskTheme::backgroundColor),
    field("backgroundType", &KioskTheme::backgroundType),
    field("categoryBackgroundColor", &KioskTheme::categoryBackgroundColor),
    field("categoryFontSize", &KioskTheme::categoryFontSize),
    field("categoryRowCount", &KioskTheme::categoryRowCount),
    field("categoryTextColor", &KioskTheme::categoryTextColor),
    field("backgroundImage", &KioskTheme::backgroundImage),
    field("bannerHeight", &KioskTheme::bannerHeight),
    field("defaultRenderStyle", &KioskTheme::defaultRenderStyle),
    field("distanceBetweenCategories", &KioskTheme::distanceBetweenCategories),
    field("distanceBetweenProducts", &KioskTheme::distanceBetweenProducts),
    field("distanceBetweenScreen", &KioskTheme::distanceBetweenScreen),
    field("entityBackgroundColor", &KioskTheme::entityBackgroundColor),
    field("entityTextColor", &KioskTheme::entityTextColor),
    field("id", &KioskTheme::id),
    field("transparency", &KioskTheme::transparency),
    field("masterUserId", &KioskTheme::masterUserId),
    field("productBackgroundColor", &KioskTheme::productBackgroundColor),
    field("productFontSize", &KioskTheme::productFontSize),
    field("productLineRowCount", &KioskTheme::productLineRowCount),
    field("productRowCount", &KioskTheme::productRowCount),
    field("productTextColor", &KioskTheme::productTextColor),
    field("productTitleColor", &KioskTheme::productTitleColor),
    field("slideDelay", &KioskTheme::slideDelay),
    field("textColor", &KioskTheme::textColor),
};

}  // namespace

KioskTheme KioskTheme::fromJson(const Json& json) { return JsonFields::read<KioskTheme>(json, kKioskThemeFields); }

KioskTheme KioskTheme::fromDb(const Json& row) {
    // The row's id and masterUserId are the theme's; every other column has the field's name.
    return JsonFields::readRow<KioskTheme>(row, kKioskThemeFields);
}

Json KioskTheme::toJson() const { return JsonFields::write(*this, kKioskThemeFields); }
