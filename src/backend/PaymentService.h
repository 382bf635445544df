#pragma once

// The account's payment types from the cloud.
class PaymentService {
public:
    virtual ~PaymentService() = default;
};
