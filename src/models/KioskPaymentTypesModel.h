#pragma once

#include "models/PaymentTypes.h"

#include <QList>

// The cloud's answer to the payment types of this one kiosk. The elements' own "id",
// "kioskId" and "languageData" are not kept.
struct KioskPaymentTypesModel {
    QList<PaymentTypes> paymentTypes;  // empty when data.KioskPaymentTypes is null

    static KioskPaymentTypesModel fromJson(const Json& answer);
    // {"data": {"KioskPaymentTypes": [...]}}
    Json toJson() const;

    bool operator==(const KioskPaymentTypesModel&) const = default;
};
