#pragma once

// Settings, theme and advertisements from the cloud.
class AdSettingsService {
public:
    virtual ~AdSettingsService() = default;
};
