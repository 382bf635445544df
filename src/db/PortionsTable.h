#pragma once

#include "db/DbTable.h"

// `portions_table`. One row per portion of a product; `price` is the price's decimal text.
// Each entry is one column: row field (the SQL name is its snake case), kind, constraint.
#define KIOSK_DB_PORTIONS_COLUMNS(X) \
    X(id, Integer, NotNullUnique)    \
    X(displayName, Text, Nullable)   \
    X(velmoName, Text, Nullable)     \
    X(velmoId, Integer, Nullable)    \
    X(productId, Integer, Nullable)  \
    X(price, Text, Nullable)         \
    X(sortOrder, Integer, Nullable)

KIOSK_DB_ROW_CLASS(PortionsTableData, KIOSK_DB_PORTIONS_COLUMNS)
KIOSK_DB_TABLE_CLASS(PortionsTable, PortionsTableData, KIOSK_DB_PORTIONS_COLUMNS)
