#pragma once

#include "backend/KioskUpdateCheck.h"

// Enrolment and the full synchronisation; the update check.
class SettingServices {
public:
    virtual ~SettingServices() = default;

    // The update check (see KioskUpdateCheck).
    QCoro::Task<void> checkKioskVersion(bool showDialog) { return updateCheck.checkKioskVersion(showDialog); }
    QCoro::Task<VersionControlModel> _getPlometUpdateData() { return updateCheck.getUpdateData(); }

    KioskUpdateCheck updateCheck;
};
