#include "state/LanguageProvider.h"

#include "models/LanguageTexts.h"

LanguageProvider::LanguageProvider(QObject* parent) : QObject(parent), m_texts(new LanguageTexts(this)) {}

QObject* LanguageProvider::textsObject() const { return m_texts; }
