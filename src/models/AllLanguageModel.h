/*
 * Holds a language record whose fields may each be absent; two records are equal when all four
 * fields match, absent ones included.
 */
#pragma once

#include "util/JsonRead.h"

#include <QString>
#include <optional>

// One language known to the cloud.
struct AllLanguageModel {
    std::optional<QString> name;
    std::optional<qint64> id;
    std::optional<QString> languageflag;
    std::optional<QString> languagecode;

    static AllLanguageModel fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const AllLanguageModel&) const = default;
};
