#pragma once

#include <functional>

// The application-level actions.
class Functions {
public:
    virtual ~Functions() = default;

    // Stops the payment gateway without waiting for it, then ends the process with code 0.
    void exitApp();

    // How the process ends; tests replace it.
    std::function<void(int)> processEnder;
};
