#pragma once

// Card sales on a CCV terminal over OPI.
class CCVPaymentService {
public:
    virtual ~CCVPaymentService() = default;
};
