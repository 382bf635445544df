/*
 * Builds the slider schema on first use; only `id` is required.
 */
#include "db/SlidersTable.h"

KIOSK_DB_ROW_SCHEMA(SlidersTableData, "sliders_table", KIOSK_DB_SLIDERS_COLUMNS)
