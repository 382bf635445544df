/*
 * Builds the portion schema on first use; only `id` is required.
 */
#include "db/PortionsTable.h"

KIOSK_DB_ROW_SCHEMA(PortionsTableData, "portions_table", KIOSK_DB_PORTIONS_COLUMNS)
