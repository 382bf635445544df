#pragma once

#include "models/Language.h"

#include <optional>

// One language offered to the account's customers, with its text set.
struct CustomerLanguages {
    std::optional<qint64> id;
    std::optional<qint64> languageId;
    std::optional<qint64> masterUserId;
    // The text set as it came (a text holding one JSON object from keys to texts); its kind
    // is checked where it is applied, not here.
    std::optional<Json> strings;
    std::optional<Language> language;

    // The cloud's and the preference's form: the language is the object "Language".
    static CustomerLanguages fromJson(const Json& json);
    // The JSON form of a customer-languages row: "language" is JSON text (or null).
    static CustomerLanguages fromDb(const Json& row);
    // "Language" is written only when there is a language.
    Json toJson() const;

    bool operator==(const CustomerLanguages&) const = default;
};
