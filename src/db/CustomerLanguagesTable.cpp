/*
 * Ties the customer language columns to their SQL table name.
 */
#include "db/CustomerLanguagesTable.h"

KIOSK_DB_ROW_SCHEMA(CustomerLanguagesTableData, "customer_languages_table", KIOSK_DB_CUSTOMER_LANGUAGES_COLUMNS)
