#pragma once

#include "util/JsonRead.h"

#include <QString>
#include <optional>

// The account-wide kiosk settings: currency, tax display, receipt choice, idle time, logo.
struct GeneralSettingsModel {
    std::optional<qint64> categoryPosition;
    std::optional<QString> createdAt;
    std::optional<QString> font;  // an empty text is held as absent
    std::optional<qint64> id;
    std::optional<qint64> idleTimer;  // minutes
    std::optional<QString> logo;      // an empty text is held as absent
    std::optional<qint64> masterUserId;
    std::optional<QString> currency;
    std::optional<qint64> currencyPosition;
    std::optional<QString> restaurantName;
    std::optional<QString> updatedAt;
    std::optional<bool> sendReceipt;
    std::optional<bool> vatStatus;  // true: prices include the tax ("Included")
    std::optional<bool> showVatDepartment;
    std::optional<bool> showVat;
    std::optional<qint64> kioskOrderTagGroups;

    // The whole cloud answer: the first element of data.Settings, an empty record without one.
    static GeneralSettingsModel fromJson(const Json& answer);
    // The JSON form of a settings row (columns in camelCase); it has no time stamps.
    static GeneralSettingsModel fromDb(const Json& row);
    // Writes no currency and no currency position; "vatStatus" as "Included"/"Excluded".
    Json toJson() const;

    bool operator==(const GeneralSettingsModel&) const = default;
};
