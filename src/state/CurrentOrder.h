#pragma once

#include "models/SaleOrder.h"

// The order as the basket and the customer's choices stand now, copied: what Pay hands to a
// sale. Read from the registry's basket and settings state.
SaleOrder currentOrder();
