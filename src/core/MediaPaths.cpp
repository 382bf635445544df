/*
 * Assembles asset paths by plain string joining and never checks that a resource exists.
 */
#include "core/MediaPaths.h"

// The list is written by hand, so a new path field must be added here too.
QStringList MediaPaths::all() const {
    return {placeHolder, logoImage, allergenCelery, allergenCrustaceanShellfish, allergenEgg, allergenFish,
            allergenGluten, allergenLupine, allergenMilk, allergenMollusc, allergenMustard, allergenPeanuts,
            allergenSesame, allergenSoy, allergenSulfur, allergenTreenuts, posIconGrey, posIcon, splashIconGrey,
            splashIcon, creditCardIconGrey, creditCardIcon, redBackgroundImage, processingOrderAnimation,
            successAnimation};
}

QString MediaPaths::getFlagPath(const QString& flag) const {
    // The conditional yields an optional in both cases, so this calls the other overload, not
    // itself.
    return getFlagPath(flag.isEmpty() ? std::nullopt : std::optional<QString>(flag));
}

QString MediaPaths::getFlagPath(const std::optional<QString>& flag) const {
    if (!flag) return placeHolder;
    return QStringLiteral("assets/flags/") + *flag;
}

// For example, "en" gives "assets/lang/en.json".
QString MediaPaths::langFlag(const QString& languageCode) {
    return QStringLiteral("assets/lang/") + languageCode + QStringLiteral(".json");
}

QUrl MediaPaths::url(const QString& path) { return QUrl(QStringLiteral("qrc:/") + path); }
