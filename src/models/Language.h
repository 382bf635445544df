#pragma once

#include "util/JsonRead.h"

#include <QString>
#include <optional>

// The identity of a language: its code and the file name of its flag picture.
struct Language {
    std::optional<qint64> id;
    std::optional<QString> languagecode;
    std::optional<QString> languageflag;

    // The keys are all lower case.
    static Language fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const Language&) const = default;
};
