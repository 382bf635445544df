/*
 * Keeps only the first theme of the cloud's list and writes it back as a list of one, so an answer
 * with three themes comes out with one.
 */
#include "models/KioskThemeSettingsModel.h"

#include "models/RecordRead.h"

KioskThemeSettingsModel KioskThemeSettingsModel::fromJson(const Json& answer) {
    KioskThemeSettingsModel settings;
    const std::optional<Json> list = JsonRead::array(RecordRead::dataOf(answer), "KioskTheme");
    if (list && !list->empty()) settings.kioskTheme = KioskTheme::fromJson(JsonRead::requireObject(list->front(), "KioskTheme"));
    return settings;
}

Json KioskThemeSettingsModel::toJson() const {
    if (!kioskTheme) return Json::object();
    return RecordRead::underData("KioskTheme", Json::array({kioskTheme->toJson()}));
}
