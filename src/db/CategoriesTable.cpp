/*
 * Binds the category row's columns to their SQL table name.
 */
#include "db/CategoriesTable.h"

KIOSK_DB_ROW_SCHEMA(CategoriesTableData, "categories_table", KIOSK_DB_CATEGORIES_COLUMNS)
