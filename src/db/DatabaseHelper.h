#pragma once

// The single access object of the local database.
class DatabaseHelper {
public:
    virtual ~DatabaseHelper() = default;
};
