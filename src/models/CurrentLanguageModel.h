#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <nlohmann/json_fwd.hpp>

using Json = nlohmann::ordered_json;

// The text catalogue: every text the screens and dialogs show, one field per text, each
// starting as its English default. A catalogue is built once and never changed; a language
// switch builds a new one. Fields come from CurrentLanguageTexts.def, so a text is declared
// in one place only. Build a catalogue with some texts given by name:
//     CurrentLanguageModel{.okText = QStringLiteral("Tamam")}
struct CurrentLanguageModel {
#define CATALOGUE_TEXT(field, key, english) QString field = QStringLiteral(english);
#include "models/CurrentLanguageTexts.def"

    // Reads a downloaded text set (a flat object of key -> text). A missing, null or empty
    // value shows its key; any other value that is not a text fails with AppError.
    static CurrentLanguageModel fromJson(const Json& textSet);
};

// One catalogue text as declared: its field, its text-set key and its English default.
struct CurrentLanguageText {
    const char* field;
    const char* key;
    const char* english;
    QString CurrentLanguageModel::*member;
};

namespace CurrentLanguageTexts {

inline constexpr std::size_t count = 0
#define CATALOGUE_TEXT(field, key, english) +1
#include "models/CurrentLanguageTexts.def"
    ;

// Every text in field order.
const std::array<CurrentLanguageText, count>& all();

}  // namespace CurrentLanguageTexts
