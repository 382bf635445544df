#pragma once

#include "db/DbTable.h"

// `categories_table`. One row per menu category; `productsJson` holds its products as one JSON array (text).
// Each entry is one column: row field (the SQL name is its snake case), kind, constraint.
#define KIOSK_DB_CATEGORIES_COLUMNS(X) \
    X(id, Integer, NotNullUnique)       \
    X(velmoId, Integer, Nullable)       \
    X(velmoName, Text, Nullable)        \
    X(vatDepartment, Text, Nullable)    \
    X(displayName, Text, Nullable)      \
    X(parentId, Integer, Nullable)      \
    X(sortOrder, Integer, Nullable)     \
    X(displayPicture, Text, Nullable)   \
    X(isActive, Boolean, Nullable)      \
    X(masterUserId, Integer, Nullable)  \
    X(createdAt, Text, Nullable)        \
    X(updatedAt, Text, Nullable)        \
    X(productsJson, Text, Nullable)     \
    X(savedPath, Text, Nullable)

KIOSK_DB_ROW_CLASS(CategoriesTableData, KIOSK_DB_CATEGORIES_COLUMNS)
KIOSK_DB_TABLE_CLASS(CategoriesTable, CategoriesTableData, KIOSK_DB_CATEGORIES_COLUMNS)
