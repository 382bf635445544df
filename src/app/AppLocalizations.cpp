/*
 * Checks that the locale's language table is there and is a JSON object, going by the language
 * part alone: load() opens the resource that assetPath() names, parses it and throws where either
 * fails.
 */
#include "app/AppLocalizations.h"

#include "util/AppError.h"
#include "util/JsonRead.h"

#include <QFile>

QList<QLocale> AppLocalizations::locales() {
    return {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Turkish, QLocale::Turkey)};
}

bool AppLocalizations::isSupported(const QLocale& locale) {
    return locale.language() == QLocale::English || locale.language() == QLocale::Turkish;
}

QString AppLocalizations::assetPath() const {
    // "tr_TR" gives "tr" and so ":/assets/lang/tr.json"; en_GB shares en.json with en_US.
    const QString code = m_locale.name().section(QLatin1Char('_'), 0, 0);
    return QStringLiteral(":/assets/lang/") + code + QStringLiteral(".json");
}

bool AppLocalizations::load() const {
    QFile file(assetPath());
    if (!file.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("Missing language asset %1").arg(assetPath()));
    const Json table = JsonRead::parse(file.readAll());
    JsonRead::requireObject(table, "The language asset");
    // Every value is taken as text; the table itself is not kept.
    return true;
}
