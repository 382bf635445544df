/*
 * Declares the settings columns once and expands that list into a row struct and a table class
 * with one column accessor per field. The list's order is also the order of the row's cells, so
 * writing a row to cells and reading it back agree because both expand the same list, as does the
 * schema. `id` and `masterUserId` are plain qint64 fields; the others are std::optional, and an
 * empty one stands for NULL.
 */
#pragma once

#include "db/DbTable.h"

// `settings_table`. One row per full synchronisation: the general settings and the kiosk theme.
// Each entry is one column: row field (the SQL name is its snake case), kind, constraint.
#define KIOSK_DB_SETTINGS_COLUMNS(X) \
    X(id, Integer, NotNullUnique)                    \
    X(masterUserId, Integer, NotNull)                \
    X(currencyPosition, Integer, Nullable)           \
    X(currency, Text, Nullable)                      \
    X(categoryPosition, Integer, Nullable)           \
    X(font, Text, Nullable)                          \
    X(idleTimer, Integer, Nullable)                  \
    X(logo, Text, Nullable)                          \
    X(restaurantName, Text, Nullable)                \
    X(bannerHeight, Integer, Nullable)               \
    X(backgroundColor, Text, Nullable)               \
    X(backgroundType, Integer, Nullable)             \
    X(categoryBackgroundColor, Text, Nullable)       \
    X(categoryFontSize, Integer, Nullable)           \
    X(categoryRowCount, Integer, Nullable)           \
    X(categoryTextColor, Text, Nullable)             \
    X(defaultRenderStyle, Integer, Nullable)         \
    X(distanceBetweenCategories, Integer, Nullable)  \
    X(distanceBetweenProducts, Integer, Nullable)    \
    X(distanceBetweenScreen, Integer, Nullable)      \
    X(entityBackgroundColor, Text, Nullable)         \
    X(entityTextColor, Text, Nullable)               \
    X(headerLogo, Text, Nullable)                    \
    X(backgroundImage, Text, Nullable)               \
    X(headerColor, Text, Nullable)                   \
    X(productBackgroundColor, Text, Nullable)        \
    X(productFontSize, Integer, Nullable)            \
    X(productLineRowCount, Integer, Nullable)        \
    X(productRowCount, Integer, Nullable)            \
    X(productTextColor, Text, Nullable)              \
    X(productTitleColor, Text, Nullable)             \
    X(slideDelay, Integer, Nullable)                 \
    X(textColor, Text, Nullable)                     \
    X(transparency, Integer, Nullable)               \
    X(sendReceipt, Boolean, Nullable)                \
    X(kioskOrderTagGroups, Integer, Nullable)        \
    X(vatStatus, Boolean, Nullable)                  \
    X(showVatDepartment, Boolean, Nullable)          \
    X(showVat, Boolean, Nullable)

// The row class comes first because the table class takes it as its template argument. A new row
// starts with `id` and `masterUserId` at 0 rather than absent, so its column values include both
// and the check before an insert passes; the caller has to set them. An empty field such as `logo`
// is left out of those values.
KIOSK_DB_ROW_CLASS(SettingsTableData, KIOSK_DB_SETTINGS_COLUMNS)
KIOSK_DB_TABLE_CLASS(SettingsTable, SettingsTableData, KIOSK_DB_SETTINGS_COLUMNS)
