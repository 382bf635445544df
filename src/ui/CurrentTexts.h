#pragma once

#include "core/GVariables.h"
#include "state/LanguageProvider.h"

// The texts of the customer's current language, as the screens' models word their dialogs.
inline const CurrentLanguageModel& texts() { return GVariables::languageProvider().currentLanguage(); }
