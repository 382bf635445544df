#include "models/LanguageTexts.h"

#include "models/CurrentLanguageModel.h"

LanguageTexts::LanguageTexts(QObject* parent) : QQmlPropertyMap(this, parent) {
    setModel(CurrentLanguageModel{});
    freeze();  // no texts beyond the catalogue's
}

void LanguageTexts::setModel(const CurrentLanguageModel& model) {
    // All in one insert: made one at a time, each new property rebuilt the map's meta-object,
    // and the first catalogue took tens of milliseconds of the start.
    QVariantHash texts;
    texts.reserve(qsizetype(CurrentLanguageTexts::all().size()));
    for (const CurrentLanguageText& text : CurrentLanguageTexts::all()) texts.insert(QString::fromLatin1(text.field), model.*text.member);
    insert(texts);
    Q_EMIT changed();
}

QVariant LanguageTexts::updateValue(const QString& key, const QVariant&) { return value(key); }
