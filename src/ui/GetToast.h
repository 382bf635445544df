#pragma once

// The connection-problem toast over every page.
class GetToast {
public:
    virtual ~GetToast() = default;
};
