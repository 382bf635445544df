#pragma once

#include "db/DbTable.h"

// `payment_types_table`. One row per payment type of the account. No `id`; `velmoId` is a text here; `customData` is JSON text.
// Each entry is one column: row field (the SQL name is its snake case), kind, constraint.
#define KIOSK_DB_PAYMENT_TYPES_COLUMNS(X) \
    X(paymentType, Integer, Nullable)   \
    X(masterUserId, Integer, Nullable)  \
    X(name, Text, Nullable)             \
    X(displayName, Text, Nullable)      \
    X(customData, Text, Nullable)       \
    X(createdAt, Text, Nullable)        \
    X(updatedAt, Text, Nullable)        \
    X(velmoId, Text, Nullable)

KIOSK_DB_ROW_CLASS(PaymentTypesTableData, KIOSK_DB_PAYMENT_TYPES_COLUMNS)
KIOSK_DB_TABLE_CLASS(PaymentTypesTable, PaymentTypesTableData, KIOSK_DB_PAYMENT_TYPES_COLUMNS)
