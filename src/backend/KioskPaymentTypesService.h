#pragma once

// The payment types enabled for this kiosk.
class KioskPaymentTypesService {
public:
    virtual ~KioskPaymentTypesService() = default;
};
