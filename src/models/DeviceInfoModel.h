#pragma once

#include "models/DeliveryTypesModel.h"
#include "models/PaymentTypes.h"

#include <QList>
#include <QString>
#include <optional>

// The kiosk's own configuration as the cloud holds it for this device; its JSON form is the
// secure record "deviceInfo" (it holds the staff PIN).
struct DeviceInfoModel {
    std::optional<qint64> id;
    std::optional<QString> displayName;  // the kiosk's name
    std::optional<QString> ipAddress;
    std::optional<QString> hostName;
    std::optional<QString> screenResolution;
    std::optional<QString> macAddress;
    std::optional<qint64> socketId;
    std::optional<bool> isActive;
    std::optional<QList<PaymentTypes>> paymentTypes;
    std::optional<QList<DeliveryTypesModel>> deliveryTypes;
    std::optional<bool> isVelmoposActive;
    std::optional<bool> isBusy;
    std::optional<QString> kioskPassword;  // the staff PIN
    std::optional<QString> startText;
    std::optional<QString> startTextPosition;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<qint64> masterUserId;
    std::optional<bool> showDeliveryTypes;  // empty counts as not set
    std::optional<QString> defaultDeliveryType;
    std::optional<QString> currency;
    std::optional<bool> showPaymentTypes;  // empty counts as set
    std::optional<QString> defaultPaymentType;  // the name of a payment type
    std::optional<bool> printReceipt;
    std::optional<QString> printerType;  // "usb", another text for the network printer, empty for none
    std::optional<QString> printerIPAddress;
    std::optional<bool> confirmation;  // ask before paying

    // The record, or the enrolment answer that wraps it under "entity".
    static DeviceInfoModel fromJson(const Json& json);
    // Empty fields as null, except "paymentTypes" (always a list) and "deliveryTypes" (left out
    // when there is none).
    Json toJson() const;

    bool operator==(const DeviceInfoModel&) const = default;
};
