#pragma once

#include "util/JsonRead.h"

#include <QString>
#include <optional>

// The visual theme of the kiosk. Colours are texts of six hexadecimal digits.
struct KioskTheme {
    std::optional<QString> backgroundColor;
    std::optional<qint64> backgroundType;
    std::optional<QString> categoryBackgroundColor;
    std::optional<qint64> categoryFontSize;
    std::optional<qint64> categoryRowCount;
    std::optional<QString> categoryTextColor;
    std::optional<qint64> bannerHeight;
    std::optional<qint64> defaultRenderStyle;
    std::optional<qint64> distanceBetweenCategories;
    std::optional<qint64> distanceBetweenProducts;
    std::optional<qint64> distanceBetweenScreen;
    std::optional<QString> entityBackgroundColor;
    std::optional<QString> entityTextColor;
    std::optional<QString> backgroundImage;
    std::optional<qint64> id;
    std::optional<qint64> masterUserId;
    std::optional<QString> productBackgroundColor;
    std::optional<qint64> productFontSize;
    std::optional<qint64> productLineRowCount;
    std::optional<qint64> productRowCount;
    std::optional<QString> productTextColor;
    std::optional<QString> productTitleColor;
    std::optional<qint64> slideDelay;
    std::optional<QString> textColor;
    std::optional<qint64> transparency;

    // One theme object; every field under the key of its own name.
    static KioskTheme fromJson(const Json& json);
    // The JSON form of a settings row: the theme columns carry the same names.
    static KioskTheme fromDb(const Json& row);
    Json toJson() const;

    bool operator==(const KioskTheme&) const = default;
};
