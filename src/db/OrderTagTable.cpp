/*
 * Builds the order tag schema on first use; only `id` is required.
 */
#include "db/OrderTagTable.h"

KIOSK_DB_ROW_SCHEMA(OrderTagTableData, "order_tag_table", KIOSK_DB_ORDER_TAG_COLUMNS)
