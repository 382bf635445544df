#pragma once

#include "models/CurrentLanguageModel.h"

#include <QObject>

class LanguageTexts;

// The current text catalogue, the language list and the locale.
class LanguageProvider : public QObject {
    Q_OBJECT
    // The current catalogue's texts for screens: LanguageProvider.texts.okText.
    Q_PROPERTY(QObject* texts READ textsObject CONSTANT)

public:
    explicit LanguageProvider(QObject* parent = nullptr);

    // The current catalogue; English until a customer language is applied.
    const CurrentLanguageModel& currentLanguage() const { return m_currentLanguage; }
    LanguageTexts& texts() const { return *m_texts; }

Q_SIGNALS:
    void changed();

private:
    QObject* textsObject() const;

    CurrentLanguageModel m_currentLanguage;
    LanguageTexts* m_texts;  // child of this holder
};
