/*
 * Converts the kiosk's configuration to and from JSON through a single field table. Reading takes
 * both the bare record and one wrapped under "entity", while writing gives the bare form, which
 * fromJson can read again.
 */
#include "models/DeviceInfoModel.h"

#include "models/RecordRead.h"

namespace {

using JsonFields::field;

// An entry carries an option only where an empty value needs its own written form: a record with
// nothing set comes out with "currency": null and "paymentTypes": [], but without the key
// "deliveryTypes".
constexpr auto kDeviceInfoModelFields = std::tuple{
    field("id", &DeviceInfoModel::id),
    field("displayName", &DeviceInfoModel::displayName),
    field("ipAddress", &DeviceInfoModel::ipAddress),
    field("hostName", &DeviceInfoModel::hostName),
    field("screenResolution", &DeviceInfoModel::screenResolution),
    field("macAddress", &DeviceInfoModel::macAddress),
    field("socketId", &DeviceInfoModel::socketId),
    field("isActive", &DeviceInfoModel::isActive),
    field("paymentTypes", &DeviceInfoModel::paymentTypes).emptyListWhenEmpty(),
    field("deliveryTypes", &DeviceInfoModel::deliveryTypes).leftOutWhenEmpty(),
    field("isVelmoposActive", &DeviceInfoModel::isVelmoposActive),
    field("isBusy", &DeviceInfoModel::isBusy),
    field("kioskPassword", &DeviceInfoModel::kioskPassword),
    field("startText", &DeviceInfoModel::startText),
    field("startTextPosition", &DeviceInfoModel::startTextPosition),
    field("showDeliveryTypes", &DeviceInfoModel::showDeliveryTypes),
    field("defaultDeliveryType", &DeviceInfoModel::defaultDeliveryType),
    field("createdAt", &DeviceInfoModel::createdAt),
    field("updatedAt", &DeviceInfoModel::updatedAt),
    field("masterUserId", &DeviceInfoModel::masterUserId),
    field("currency", &DeviceInfoModel::currency),
    field("showPaymentTypes", &DeviceInfoModel::showPaymentTypes),
    field("defaultPaymentType", &DeviceInfoModel::defaultPaymentType),
    field("printReceipt", &DeviceInfoModel::printReceipt),
    field("printerType", &DeviceInfoModel::printerType),
    field("printerIPAddress", &DeviceInfoModel::printerIPAddress),
    field("confirmation", &DeviceInfoModel::confirmation),
};

}  // namespace

DeviceInfoModel DeviceInfoModel::fromJson(const Json& json) {
    // Both {"entity": {"id": 7}} and {"id": 7} give the id 7. An "entity" that is a number or a
    // list fails rather than falling back to the outer record.
    const Json* entity = RecordRead::find(json, "entity");
    const Json& record = entity ? JsonRead::requireObject(*entity, "entity") : json;
    return JsonFields::read<DeviceInfoModel>(record, kDeviceInfoModelFields);
}

Json DeviceInfoModel::toJson() const { return JsonFields::write(*this, kDeviceInfoModelFields); }
