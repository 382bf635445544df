/*
 * Fetches the account's languages from the cloud and switches the shared language state to one
 * customer language. The two reads only parse and return their answers; neither touches that
 * state. The switch works from the stored model instead, in a fixed order: model, current
 * language, then the delivery type.
 */
#include "backend/LanguageService.h"

#include "core/GVariables.h"
#include "core/SPService.h"
#include "backend/CloudReader.h"
#include "backend/RequestConstants.h"
#include "db/DatabaseHelper.h"
#include "models/LanguageModel.h"
#include "models/RecordRead.h"
#include "state/LanguageProvider.h"
#include "state/SettingProvider.h"

QCoro::Task<void> LanguageService::initCustomerLanguages(std::optional<QString> languageCode) {
    std::optional<LanguageModel> model = GVariables::spService().getLanguageModel();
    if (!model) model = co_await GVariables::dbHelper().getLanguagesFromDb();
    LanguageProvider& language = GVariables::languageProvider();
    language.setLanguageModel(*model);

    // The model is already in the language state here, so leaving early only skips the change of
    // current language and delivery type.
    if (!model->customerLanguages || model->customerLanguages->isEmpty()) co_return;
    const CustomerLanguages* candidate = nullptr;
    for (const CustomerLanguages& customer : *model->customerLanguages) {
        // Without a code the first entry wins, even one that has no language. With a code such
        // entries are skipped, and the match is case-sensitive: "DE" does not find "de".
        if (!languageCode || (customer.language && customer.language->languagecode == languageCode)) {
            candidate = &customer;
            break;
        }
    }
    if (!candidate) co_return;
    language.setCurrentLanguageModel(candidate->language ? candidate->language->languagecode : std::nullopt);
    // Must follow setCurrentLanguageModel, since the text is taken from the language that is
    // current now.
    GVariables::settingProvider().setDeliveryType(language.currentLanguage().dineIn);
}

QCoro::Task<QList<AllLanguageModel>> LanguageService::getAllLangugaes() {
    CloudReader::Options options;
    options.failurePrefix = QStringLiteral("Get All Languages: ");
    co_return co_await CloudReader::read<QList<AllLanguageModel>>(
        GVariables::requestConstants().queries.getAllLanguages(), QStringLiteral("Get All Languages"),
        [](const Json& answer) {
            // When listOf yields no list, the caller gets an empty list, not a failure.
            return RecordRead::listOf<AllLanguageModel>(RecordRead::dataOf(answer), "Languages", &AllLanguageModel::fromJson)
                .value_or(QList<AllLanguageModel>());
        },
        options);
}

QCoro::Task<CustomerLanguagesModel> LanguageService::getCustomerLanguages() {
    CloudReader::Options options;
    options.failurePrefix = QStringLiteral("Get Customer Languages: ");
    co_return co_await CloudReader::read<CustomerLanguagesModel>(GVariables::requestConstants().queries.getCustomerLanguages(),
                                                                 QStringLiteral("Get Customer Languages"),
                                                                 &CustomerLanguagesModel::fromJson, options);
}
