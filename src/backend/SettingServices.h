#pragma once

// Enrolment and the full synchronisation.
class SettingServices {
public:
    virtual ~SettingServices() = default;
};
