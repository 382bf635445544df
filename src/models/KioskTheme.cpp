#include "models/KioskTheme.h"

KioskTheme KioskTheme::fromJson(const Json& json) {
    KioskTheme theme;
    theme.backgroundColor = JsonRead::text(json, "backgroundColor");
    theme.backgroundType = JsonRead::integer(json, "backgroundType");
    theme.categoryBackgroundColor = JsonRead::text(json, "categoryBackgroundColor");
    theme.categoryFontSize = JsonRead::integer(json, "categoryFontSize");
    theme.categoryRowCount = JsonRead::integer(json, "categoryRowCount");
    theme.categoryTextColor = JsonRead::text(json, "categoryTextColor");
    theme.bannerHeight = JsonRead::integer(json, "bannerHeight");
    theme.defaultRenderStyle = JsonRead::integer(json, "defaultRenderStyle");
    theme.distanceBetweenCategories = JsonRead::integer(json, "distanceBetweenCategories");
    theme.distanceBetweenProducts = JsonRead::integer(json, "distanceBetweenProducts");
    theme.distanceBetweenScreen = JsonRead::integer(json, "distanceBetweenScreen");
    theme.entityBackgroundColor = JsonRead::text(json, "entityBackgroundColor");
    theme.entityTextColor = JsonRead::text(json, "entityTextColor");
    theme.backgroundImage = JsonRead::text(json, "backgroundImage");
    theme.id = JsonRead::integer(json, "id");
    theme.masterUserId = JsonRead::integer(json, "masterUserId");
    theme.productBackgroundColor = JsonRead::text(json, "productBackgroundColor");
    theme.productFontSize = JsonRead::integer(json, "productFontSize");
    theme.productLineRowCount = JsonRead::integer(json, "productLineRowCount");
    theme.productRowCount = JsonRead::integer(json, "productRowCount");
    theme.productTextColor = JsonRead::text(json, "productTextColor");
    theme.productTitleColor = JsonRead::text(json, "productTitleColor");
    theme.slideDelay = JsonRead::integer(json, "slideDelay");
    theme.textColor = JsonRead::text(json, "textColor");
    theme.transparency = JsonRead::integer(json, "transparency");
    return theme;
}

KioskTheme KioskTheme::fromDb(const Json& row) {
    // The row's id and masterUserId are the theme's; every other column has the field's name.
    return fromJson(row);
}

Json KioskTheme::toJson() const {
    Json json = Json::object();
    json["backgroundColor"] = jsonOrNull(backgroundColor);
    json["backgroundType"] = jsonOrNull(backgroundType);
    json["categoryBackgroundColor"] = jsonOrNull(categoryBackgroundColor);
    json["categoryFontSize"] = jsonOrNull(categoryFontSize);
    json["categoryRowCount"] = jsonOrNull(categoryRowCount);
    json["categoryTextColor"] = jsonOrNull(categoryTextColor);
    json["backgroundImage"] = jsonOrNull(backgroundImage);
    json["bannerHeight"] = jsonOrNull(bannerHeight);
    json["defaultRenderStyle"] = jsonOrNull(defaultRenderStyle);
    json["distanceBetweenCategories"] = jsonOrNull(distanceBetweenCategories);
    json["distanceBetweenProducts"] = jsonOrNull(distanceBetweenProducts);
    json["distanceBetweenScreen"] = jsonOrNull(distanceBetweenScreen);
    json["entityBackgroundColor"] = jsonOrNull(entityBackgroundColor);
    json["entityTextColor"] = jsonOrNull(entityTextColor);
    json["id"] = jsonOrNull(id);
    json["transparency"] = jsonOrNull(transparency);
    json["masterUserId"] = jsonOrNull(masterUserId);
    json["productBackgroundColor"] = jsonOrNull(productBackgroundColor);
    json["productFontSize"] = jsonOrNull(productFontSize);
    json["productLineRowCount"] = jsonOrNull(productLineRowCount);
    json["productRowCount"] = jsonOrNull(productRowCount);
    json["productTextColor"] = jsonOrNull(productTextColor);
    json["productTitleColor"] = jsonOrNull(productTitleColor);
    json["slideDelay"] = jsonOrNull(slideDelay);
    json["textColor"] = jsonOrNull(textColor);
    return json;
}
