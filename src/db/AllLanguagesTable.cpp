/*
 * Hands the language columns and SQL table name to the row-schema macro.
 */
#include "db/AllLanguagesTable.h"

KIOSK_DB_ROW_SCHEMA(AllLanguagesTableData, "all_languages_table", KIOSK_DB_ALL_LANGUAGES_COLUMNS)
