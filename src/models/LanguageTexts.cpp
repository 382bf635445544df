#include "models/LanguageTexts.h"

#include "models/CurrentLanguageModel.h"

LanguageTexts::LanguageTexts(QObject* parent) : QQmlPropertyMap(this, parent) {
    setModel(CurrentLanguageModel{});
    freeze();  // no texts beyond the catalogue's
}

void LanguageTexts::setModel(const CurrentLanguageModel& model) {
    for (const CurrentLanguageText& text : CurrentLanguageTexts::all())
        insert(QString::fromLatin1(text.field), model.*text.member);
    Q_EMIT changed();
}

QVariant LanguageTexts::updateValue(const QString& key, const QVariant&) { return value(key); }
