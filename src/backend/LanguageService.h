#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// The account's customer languages.
class LanguageService {
public:
    virtual ~LanguageService() = default;

    // Makes the customer language with the code current (the first one without a code) and
    // resets the delivery type. Until the languages are loaded from the cache this loads
    // none and only resets the delivery type to the current catalogue's "dine in".
    virtual QCoro::Task<void> initCustomerLanguages(std::optional<QString> languageCode = std::nullopt);
};
