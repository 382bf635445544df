#pragma once

#include "db/DbTable.h"

// `order_tag_table`. One row per link of a product to an order tag group; `tagGroup` holds the group as one JSON object (text).
// Each entry is one column: row field (the SQL name is its snake case), kind, constraint.
#define KIOSK_DB_ORDER_TAG_COLUMNS(X) \
    X(id, Integer, NotNullUnique)       \
    X(velmoId, Integer, Nullable)       \
    X(productId, Integer, Nullable)     \
    X(userRoleId, Integer, Nullable)    \
    X(ticketTypeId, Integer, Nullable)  \
    X(tagGroupId, Integer, Nullable)    \
    X(updatedAt, Text, Nullable)        \
    X(createdAt, Text, Nullable)        \
    X(portionName, Text, Nullable)      \
    X(groupCodeName, Text, Nullable)    \
    X(tagGroup, Text, Nullable)         \
    X(terminalId, Integer, Nullable)    \
    X(departmentId, Integer, Nullable)  \
    X(categoryId, Integer, Nullable)

KIOSK_DB_ROW_CLASS(OrderTagTableData, KIOSK_DB_ORDER_TAG_COLUMNS)
KIOSK_DB_TABLE_CLASS(OrderTagTable, OrderTagTableData, KIOSK_DB_ORDER_TAG_COLUMNS)
