#pragma once

// Card sales on a Dojo terminal through its cloud API.
class DojoPaymentService {
public:
    virtual ~DojoPaymentService() = default;
};
