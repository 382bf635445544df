#include "models/GeneralSettingsModel.h"

#include "models/RecordRead.h"

namespace {

std::optional<QString> nonEmpty(std::optional<QString> text) {
    if (text && text->isEmpty()) return std::nullopt;
    return text;
}

}  // namespace

GeneralSettingsModel GeneralSettingsModel::fromJson(const Json& answer) {
    const std::optional<Json> list = JsonRead::array(RecordRead::dataOf(answer), "Settings");
    GeneralSettingsModel settings;
    if (!list || list->empty()) return settings;
    const Json& first = JsonRead::requireObject(list->front(), "Settings");
    settings.categoryPosition = JsonRead::integer(first, "categoryPosition");
    settings.createdAt = JsonRead::text(first, "createdAt");
    settings.id = JsonRead::integer(first, "id");
    settings.showVatDepartment = JsonRead::boolean(first, "showVatDepartment");
    settings.showVat = JsonRead::boolean(first, "showVat");
    settings.currencyPosition = JsonRead::integer(first, "currencyPosition");
    settings.currency = JsonRead::text(first, "currency");
    settings.idleTimer = JsonRead::integer(first, "idleTimer");
    settings.masterUserId = JsonRead::integer(first, "masterUserId");
    settings.restaurantName = JsonRead::text(first, "restaurantName");
    settings.updatedAt = JsonRead::text(first, "updatedAt");
    settings.sendReceipt = JsonRead::boolean(first, "sendReceipt");
    settings.kioskOrderTagGroups = JsonRead::integer(first, "kioskOrderTagGroups");
    settings.font = nonEmpty(JsonRead::text(first, "font"));
    settings.logo = nonEmpty(JsonRead::text(first, "logo"));
    // Exact and case-sensitive: anything but "Included" means prices exclude the tax.
    settings.vatStatus = JsonRead::text(first, "vatStatus") == QStringLiteral("Included");
    return settings;
}

GeneralSettingsModel GeneralSettingsModel::fromDb(const Json& row) {
    GeneralSettingsModel settings;
    settings.categoryPosition = JsonRead::integer(row, "categoryPosition");
    settings.id = JsonRead::integer(row, "id");
    settings.idleTimer = JsonRead::integer(row, "idleTimer");
    settings.masterUserId = JsonRead::integer(row, "masterUserId");
    settings.restaurantName = JsonRead::text(row, "restaurantName");
    settings.currencyPosition = JsonRead::integer(row, "currencyPosition");
    settings.currency = JsonRead::text(row, "currency");
    settings.sendReceipt = RecordRead::storedFlag(row, "sendReceipt");
    settings.showVatDepartment = RecordRead::storedFlag(row, "showVatDepartment");
    settings.vatStatus = RecordRead::storedFlag(row, "vatStatus");
    settings.showVat = RecordRead::storedFlag(row, "showVat");
    settings.kioskOrderTagGroups = JsonRead::integer(row, "kioskOrderTagGroups");
    settings.font = nonEmpty(JsonRead::text(row, "font"));
    settings.logo = nonEmpty(JsonRead::text(row, "logo"));
    return settings;
}

Json GeneralSettingsModel::toJson() const {
    Json json = Json::object();
    json["categoryPosition"] = jsonOrNull(categoryPosition);
    json["createdAt"] = jsonOrNull(createdAt);
    json["font"] = jsonOrNull(font);
    json["id"] = jsonOrNull(id);
    json["vatStatus"] = vatStatus.value_or(false) ? "Included" : "Excluded";
    json["showVatDepartment"] = jsonOrNull(showVatDepartment);
    json["idleTimer"] = jsonOrNull(idleTimer);
    json["logo"] = jsonOrNull(logo);
    json["showVat"] = jsonOrNull(showVat);
    json["masterUserId"] = jsonOrNull(masterUserId);
    json["restaurantName"] = jsonOrNull(restaurantName);
    json["updatedAt"] = jsonOrNull(updatedAt);
    json["sendReceipt"] = jsonOrNull(sendReceipt);
    json["kioskOrderTagGroups"] = jsonOrNull(kioskOrderTagGroups);
    return json;
}
