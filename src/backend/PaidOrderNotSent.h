#pragma once

#include "util/AppError.h"

// The send ended on the paid-order path: the card may have been charged but the point of sale
// has no closed ticket. The order is logged whole and the error receipt printed; the text is
// the customer's message. The basket must not be offered for payment again.
class PaidOrderNotSent : public AppError {
public:
    using AppError::AppError;
};
