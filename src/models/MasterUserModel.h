#pragma once

#include "util/JsonRead.h"

// The cloud id of the restaurant account.
struct MasterUserModel {
    qint64 id = 0;

    // "id" is required and must be an integer.
    static MasterUserModel fromJson(const Json& json);

    bool operator==(const MasterUserModel&) const = default;
};
