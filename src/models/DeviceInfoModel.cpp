#include "models/DeviceInfoModel.h"

#include "models/RecordRead.h"

DeviceInfoModel DeviceInfoModel::fromJson(const Json& json) {
    const Json* entity = RecordRead::find(json, "entity");
    const Json& record = entity ? JsonRead::requireObject(*entity, "entity") : json;
    DeviceInfoModel device;
    device.id = JsonRead::integer(record, "id");
    device.displayName = JsonRead::text(record, "displayName");
    device.ipAddress = JsonRead::text(record, "ipAddress");
    device.hostName = JsonRead::text(record, "hostName");
    device.screenResolution = JsonRead::text(record, "screenResolution");
    device.macAddress = JsonRead::text(record, "macAddress");
    device.socketId = JsonRead::integer(record, "socketId");
    device.isActive = JsonRead::boolean(record, "isActive");
    device.paymentTypes = RecordRead::listOf<PaymentTypes>(record, "paymentTypes", &PaymentTypes::fromJson);
    device.deliveryTypes = RecordRead::listOf<DeliveryTypesModel>(record, "deliveryTypes", &DeliveryTypesModel::fromJson);
    device.isVelmoposActive = JsonRead::boolean(record, "isVelmoposActive");
    device.isBusy = JsonRead::boolean(record, "isBusy");
    device.kioskPassword = JsonRead::text(record, "kioskPassword");
    device.startText = JsonRead::text(record, "startText");
    device.startTextPosition = JsonRead::text(record, "startTextPosition");
    device.createdAt = JsonRead::text(record, "createdAt");
    device.updatedAt = JsonRead::text(record, "updatedAt");
    device.masterUserId = JsonRead::integer(record, "masterUserId");
    device.showDeliveryTypes = JsonRead::boolean(record, "showDeliveryTypes");
    device.defaultDeliveryType = JsonRead::text(record, "defaultDeliveryType");
    device.currency = JsonRead::text(record, "currency");
    device.showPaymentTypes = JsonRead::boolean(record, "showPaymentTypes");
    device.defaultPaymentType = JsonRead::text(record, "defaultPaymentType");
    device.printReceipt = JsonRead::boolean(record, "printReceipt");
    device.printerType = JsonRead::text(record, "printerType");
    device.printerIPAddress = JsonRead::text(record, "printerIPAddress");
    device.confirmation = JsonRead::boolean(record, "confirmation");
    return device;
}

Json DeviceInfoModel::toJson() const {
    Json json = Json::object();
    json["id"] = jsonOrNull(id);
    json["displayName"] = jsonOrNull(displayName);
    json["ipAddress"] = jsonOrNull(ipAddress);
    json["hostName"] = jsonOrNull(hostName);
    json["screenResolution"] = jsonOrNull(screenResolution);
    json["macAddress"] = jsonOrNull(macAddress);
    json["socketId"] = jsonOrNull(socketId);
    json["isActive"] = jsonOrNull(isActive);
    json["paymentTypes"] = RecordRead::arrayOf(paymentTypes.value_or(QList<PaymentTypes>()));
    if (deliveryTypes) json["deliveryTypes"] = RecordRead::arrayOf(*deliveryTypes);
    json["isVelmoposActive"] = jsonOrNull(isVelmoposActive);
    json["isBusy"] = jsonOrNull(isBusy);
    json["kioskPassword"] = jsonOrNull(kioskPassword);
    json["startText"] = jsonOrNull(startText);
    json["startTextPosition"] = jsonOrNull(startTextPosition);
    json["showDeliveryTypes"] = jsonOrNull(showDeliveryTypes);
    json["defaultDeliveryType"] = jsonOrNull(defaultDeliveryType);
    json["createdAt"] = jsonOrNull(createdAt);
    json["updatedAt"] = jsonOrNull(updatedAt);
    json["masterUserId"] = jsonOrNull(masterUserId);
    json["currency"] = jsonOrNull(currency);
    json["showPaymentTypes"] = jsonOrNull(showPaymentTypes);
    json["defaultPaymentType"] = jsonOrNull(defaultPaymentType);
    json["printReceipt"] = jsonOrNull(printReceipt);
    json["printerType"] = jsonOrNull(printerType);
    json["printerIPAddress"] = jsonOrNull(printerIPAddress);
    json["confirmation"] = jsonOrNull(confirmation);
    return json;
}
