#pragma once

#include "models/CustomerLanguages.h"

#include <QList>
#include <optional>

// The cloud's answer to the account's customer languages.
struct CustomerLanguagesModel {
    std::optional<QList<CustomerLanguages>> customerLanguages;  // none when data.CustomerLanguages is null

    static CustomerLanguagesModel fromJson(const Json& answer);
    // An empty object without a list, else {"data": {"CustomerLanguages": [...]}}.
    Json toJson() const;

    bool operator==(const CustomerLanguagesModel&) const = default;
};
