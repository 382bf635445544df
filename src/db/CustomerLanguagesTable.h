#pragma once

#include "db/DbTable.h"

// `customer_languages_table`. One row per language of the account; `strings` (its texts) and `language` (code and flag) are JSON text.
// Each entry is one column: row field (the SQL name is its snake case), kind, constraint.
#define KIOSK_DB_CUSTOMER_LANGUAGES_COLUMNS(X) \
    X(id, Integer, Nullable)            \
    X(languageId, Integer, Nullable)    \
    X(masterUserId, Integer, Nullable)  \
    X(strings, Text, Nullable)          \
    X(language, Text, Nullable)

KIOSK_DB_ROW_CLASS(CustomerLanguagesTableData, KIOSK_DB_CUSTOMER_LANGUAGES_COLUMNS)
KIOSK_DB_TABLE_CLASS(CustomerLanguagesTable, CustomerLanguagesTableData, KIOSK_DB_CUSTOMER_LANGUAGES_COLUMNS)
