#pragma once

#include "core/GVariables.h"

// Clears the registry when a test case ends, so every case starts from first reads.
struct RegistryGuard {
    RegistryGuard() { GVariables::clear(); }
    ~RegistryGuard() { GVariables::clear(); }
    RegistryGuard(const RegistryGuard&) = delete;
    RegistryGuard& operator=(const RegistryGuard&) = delete;
};
