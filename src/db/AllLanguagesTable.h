#pragma once

#include "db/DbTable.h"

// `all_languages_table`. One row per language known to the cloud; `id` may be NULL and repeat.
// Each entry is one column: row field (the SQL name is its snake case), kind, constraint.
#define KIOSK_DB_ALL_LANGUAGES_COLUMNS(X) \
    X(id, Integer, Nullable)         \
    X(name, Text, Nullable)          \
    X(languageFlag, Text, Nullable)  \
    X(languageCode, Text, Nullable)

KIOSK_DB_ROW_CLASS(AllLanguagesTableData, KIOSK_DB_ALL_LANGUAGES_COLUMNS)
KIOSK_DB_TABLE_CLASS(AllLanguagesTable, AllLanguagesTableData, KIOSK_DB_ALL_LANGUAGES_COLUMNS)
