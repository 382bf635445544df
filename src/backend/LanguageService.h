#pragma once

#include "models/AllLanguageModel.h"
#include "models/CustomerLanguagesModel.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// The account's languages: read from the cloud, and making a customer language current.
class LanguageService {
public:
    virtual ~LanguageService() = default;

    // Hands the stored language model (preference, else the local cache) to the language
    // state, then makes the first customer language (or the first of the code) current and
    // resets the delivery type to the new texts' "dine in". Without customer languages, or
    // without one of the code, texts and delivery type stay as they are.
    virtual QCoro::Task<void> initCustomerLanguages(std::optional<QString> languageCode = std::nullopt);

    // Failures are prefixed "Get All Languages: ".
    virtual QCoro::Task<QList<AllLanguageModel>> getAllLangugaes();
    // Failures are prefixed "Get Customer Languages: ".
    virtual QCoro::Task<CustomerLanguagesModel> getCustomerLanguages();
};
