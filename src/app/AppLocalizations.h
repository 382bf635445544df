#pragma once

#include <QLocale>
#include <QMap>
#include <QString>

// The toolkit's own localisation for the supported locales (en_US, tr_TR). The texts that
// customers read come from the text catalogue, not from here.
class AppLocalizations {
public:
    explicit AppLocalizations(QLocale locale) : m_locale(std::move(locale)) {}

    static QList<QLocale> locales();
    static bool isSupported(const QLocale& locale);

    // Reads assets/lang/<code>.json; a missing or malformed asset throws AppError.
    bool load() const;
    QString assetPath() const;

private:
    QLocale m_locale;
};
