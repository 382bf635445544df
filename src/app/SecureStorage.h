#pragma once

// The secure records, kept in the system keyring.
class SecureStorage {
public:
    virtual ~SecureStorage() = default;
};
