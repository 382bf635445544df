#pragma once

#include "models/PaymentTypes.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

// The payment types enabled for this kiosk.
class KioskPaymentTypesService {
public:
    virtual ~KioskPaymentTypesService() = default;

    // Without a kiosk id nothing is sent and the list is empty. Writes no log event.
    virtual QCoro::Task<QList<PaymentTypes>> getKioskPaymentTypes(std::optional<qint64> kioskId);
};
