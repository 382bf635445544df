#pragma once

// The fixed text styles of the screens.
class CustomTextStyles {
public:
    virtual ~CustomTextStyles() = default;
};
