#pragma once

#include "db/DbTable.h"

// `sliders_table`. One row per advertisement or banner picture; `section` 0 is the attract screen's, 1 a banner.
// Each entry is one column: row field (the SQL name is its snake case), kind, constraint.
#define KIOSK_DB_SLIDERS_COLUMNS(X) \
    X(id, Integer, NotNullUnique)       \
    X(filename, Text, Nullable)         \
    X(masterUserId, Integer, Nullable)  \
    X(createdAt, Text, Nullable)        \
    X(savedPath, Text, Nullable)        \
    X(section, Integer, Nullable)

KIOSK_DB_ROW_CLASS(SlidersTableData, KIOSK_DB_SLIDERS_COLUMNS)
KIOSK_DB_TABLE_CLASS(SlidersTable, SlidersTableData, KIOSK_DB_SLIDERS_COLUMNS)
