#include "backend/LanguageService.h"

#include "app/GVariables.h"
#include "state/LanguageProvider.h"
#include "state/SettingProvider.h"

QCoro::Task<void> LanguageService::initCustomerLanguages(std::optional<QString>) {
    GVariables::settingProvider().setDeliveryType(GVariables::languageProvider().currentLanguage().dineIn);
    co_return;
}
