#pragma once

// Screen-size and text helpers, advertisement filtering, preparing for a new customer.
class Calculations {
public:
    virtual ~Calculations() = default;
};
