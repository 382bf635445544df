#pragma once

#include "models/PaymentTypesModel.h"

#include <qcoro/qcorotask.h>

// The account's payment types from the cloud.
class PaymentService {
public:
    virtual ~PaymentService() = default;

    virtual QCoro::Task<PaymentTypesModel> getPaymentTypes();
};
