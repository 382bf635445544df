#pragma once

// Card sales on an Ingenico terminal through its local bridge.
class IngenicoPaymentService {
public:
    virtual ~IngenicoPaymentService() = default;
};
