#pragma once

#include "models/CurrentLanguageModel.h"
#include "models/LanguageModel.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

class LanguageTexts;

// The current text catalogue, the account's languages and the locale.
class LanguageProvider : public QObject {
    Q_OBJECT
    // The current catalogue's texts for screens: LanguageProvider.texts.okText. Untyped for
    // QML: its properties come from the catalogue at run time, not from a declaration.
    Q_PROPERTY(QVariant texts READ textsValue CONSTANT)
    // The language code of the current catalogue ("en" until a customer language is applied).
    Q_PROPERTY(QString locale READ locale NOTIFY changed)

public:
    explicit LanguageProvider(QObject* parent = nullptr);

    // The current catalogue; English until a customer language is applied.
    const CurrentLanguageModel& currentLanguage() const { return m_currentLanguage; }
    LanguageTexts& texts() const { return *m_texts; }
    const std::optional<LanguageModel>& languageModel() const { return m_languageModel; }
    // A language code alone, without a country.
    const QString& locale() const { return m_locale; }

    // Holds the account's languages. A model equal to the held one changes nothing; a
    // different one replaces it (a synchronisation brings new languages) and notifies.
    void setLanguageModel(LanguageModel model);

    // Makes the customer language with that code current: its text set becomes the catalogue
    // when the held model has it, and the locale becomes the code either way; one
    // notification. None does nothing. A text set that is not the JSON text of an object
    // fails (AppError) and leaves catalogue, locale and listeners untouched.
    void setCurrentLanguageModel(const std::optional<QString>& code);

Q_SIGNALS:
    void changed();

private:
    QVariant textsValue() const;

    CurrentLanguageModel m_currentLanguage;
    LanguageTexts* m_texts;  // child of this holder
    std::optional<LanguageModel> m_languageModel;
    QString m_locale = QStringLiteral("en");
};
