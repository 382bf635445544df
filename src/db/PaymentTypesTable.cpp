/*
 * Builds the payment type schema on first use; no column is required.
 */
#include "db/PaymentTypesTable.h"

KIOSK_DB_ROW_SCHEMA(PaymentTypesTableData, "payment_types_table", KIOSK_DB_PAYMENT_TYPES_COLUMNS)
