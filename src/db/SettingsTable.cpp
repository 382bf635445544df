/*
 * Builds the settings schema on first use; `id` and `masterUserId` are required.
 */
#include "db/SettingsTable.h"

KIOSK_DB_ROW_SCHEMA(SettingsTableData, "settings_table", KIOSK_DB_SETTINGS_COLUMNS)
