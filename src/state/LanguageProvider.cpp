/*
 * Keeps the account's languages, the active catalogue and the locale, and tells listeners when
 * they change. Languages have to be set before one can be picked by code, since the lookup
 * searches the held model. The catalogue is stored here and also pushed into the texts object that
 * screens read, so both must change together.
 */
#include "state/LanguageProvider.h"

#include "models/LanguageTexts.h"
#include "util/AppError.h"

LanguageProvider::LanguageProvider(QObject* parent) : QObject(parent), m_texts(new LanguageTexts(this)) {}

QVariant LanguageProvider::textsValue() const { return QVariant::fromValue(static_cast<QObject*>(m_texts)); }

void LanguageProvider::setLanguageModel(LanguageModel model) {
    if (m_languageModel && *m_languageModel == model) return;
    m_languageModel = std::move(model);
    Q_EMIT changed();
}

namespace {

// The text set of a customer language: JSON text holding one object of key -> text.
Json textSetOf(const CustomerLanguages& language) {
    if (!language.strings || !language.strings->is_string())
        throw AppError(QStringLiteral("The language's texts are not a JSON text"));
    Json textSet = JsonRead::parse(QString::fromStdString(language.strings->get<std::string>()));
    if (!textSet.is_object()) throw AppError(QStringLiteral("The language's texts are not a JSON object"));
    return textSet;
}

}  // namespace

void LanguageProvider::setCurrentLanguageModel(const std::optional<QString>& code) {
    if (!code) return;
    std::optional<CurrentLanguageModel> found;
    if (m_languageModel && m_languageModel->customerLanguages) {
        for (const CustomerLanguages& entry : *m_languageModel->customerLanguages) {
            // Entries without a language are skipped, and the first one with the code wins.
            if (!entry.language || entry.language->languagecode != code) continue;
            // Parsing may throw, so it fills a local value before any member is touched.
            found = CurrentLanguageModel::fromJson(textSetOf(entry));
            break;
        }
    }
    // Moves even when no entry was found; the old catalogue then stays.
    m_locale = *code;
    if (found) {
        m_currentLanguage = std::move(*found);
        m_texts->setModel(m_currentLanguage);
    }
    Q_EMIT changed();
}
