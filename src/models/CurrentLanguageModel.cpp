#include "models/CurrentLanguageModel.h"

#include "util/JsonRead.h"

namespace CurrentLanguageTexts {

const std::array<CurrentLanguageText, count>& all() {
    static const std::array<CurrentLanguageText, count> texts{{
#define CATALOGUE_TEXT(field, key, english) {#field, key, english, &CurrentLanguageModel::field},
#include "models/CurrentLanguageTexts.def"
    }};
    return texts;
}

}  // namespace CurrentLanguageTexts

namespace {

// The text under key; the key itself (without surrounding blanks: one key of the text sets
// ends in a blank) when the value is missing, null or empty. A value that is neither empty
// nor a text fails.
QString textOrKey(const Json& textSet, const char* key) {
    const auto it = textSet.find(key);
    const bool empty = it == textSet.end() || it->is_null() || (it->is_string() && it->get_ref<const std::string&>().empty()) ||
                       ((it->is_array() || it->is_object()) && it->empty());
    if (empty) return QString::fromLatin1(key).trimmed();
    return *JsonRead::text(textSet, key);  // throws for a number, a boolean, a list or an object
}

}  // namespace

CurrentLanguageModel CurrentLanguageModel::fromJson(const Json& textSet) {
    JsonRead::requireObject(textSet, "A language's text set");
    // Keys no screen shows are still checked, so a malformed text set fails as a whole.
#define CATALOGUE_UNUSED_KEY(key) textOrKey(textSet, key);
#include "models/CurrentLanguageTexts.def"

    CurrentLanguageModel model;
    for (const CurrentLanguageText& text : CurrentLanguageTexts::all()) model.*text.member = textOrKey(textSet, text.key);
    return model;
}
