#pragma once

#include "models/AllLanguageModel.h"
#include "models/CustomerLanguages.h"

#include <QList>
#include <optional>

// The account's languages: all languages the cloud knows and those offered to customers.
// Its JSON form is the preference "languageModel".
struct LanguageModel {
    std::optional<QList<AllLanguageModel>> allLanguages;
    std::optional<QList<CustomerLanguages>> customerLanguages;

    static LanguageModel fromJson(const Json& json);
    // Both keys always, "customerLanguages" first; a missing list as an empty array.
    Json toJson() const;

    bool operator==(const LanguageModel&) const = default;
};
