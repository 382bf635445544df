/*
 * Holds the application's asset paths as string fields with fixed defaults and hands them to C++
 * and QML. Every stored or built path is relative, starting with "assets/", and becomes loadable
 * in QML only after url() puts the resource scheme in front. Flag and language paths are built on
 * request from a name, while the rest are read straight from the fields. The properties are
 * declared constant, so a field has to keep its value once QML has read it: bindings get no change
 * signal.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

// The paths of the application's assets (resources compiled into the application).
// QML turns a path into its resource address with MediaPaths.url(path).
class MediaPaths : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString placeHolder MEMBER placeHolder CONSTANT)
    Q_PROPERTY(QString logoImage MEMBER logoImage CONSTANT)
    Q_PROPERTY(QString posIconGrey MEMBER posIconGrey CONSTANT)
    Q_PROPERTY(QString posIcon MEMBER posIcon CONSTANT)
    Q_PROPERTY(QString splashIconGrey MEMBER splashIconGrey CONSTANT)
    Q_PROPERTY(QString splashIcon MEMBER splashIcon CONSTANT)
    Q_PROPERTY(QString creditCardIconGrey MEMBER creditCardIconGrey CONSTANT)
    Q_PROPERTY(QString creditCardIcon MEMBER creditCardIcon CONSTANT)
    Q_PROPERTY(QString redBackgroundImage MEMBER redBackgroundImage CONSTANT)
    Q_PROPERTY(QString processingOrderAnimation MEMBER processingOrderAnimation CONSTANT)
    Q_PROPERTY(QString successAnimation MEMBER successAnimation CONSTANT)

public:
    using QObject::QObject;

    // Also the answer of getFlagPath when no flag is given. Like the other paths it has no leading
    // slash, because url() adds "qrc:/" itself: this one becomes
    // "qrc:/assets/images/place_holder.png".
    QString placeHolder = QStringLiteral("assets/images/place_holder.png");
    QString logoImage = QStringLiteral("assets/images/logo.jpg");
    // The allergen paths have no Q_PROPERTY, so QML cannot read them by name as it does the icons;
    // C++ reaches them as fields or through all().
    QString allergenCelery = QStringLiteral("assets/images/allergens/celery.jpg");
    QString allergenCrustaceanShellfish = QStringLiteral("assets/images/allergens/crustaceanShellfish.jpg");
    QString allergenEgg = QStringLiteral("assets/images/allergens/egg.jpg");
    QString allergenFish = QStringLiteral("assets/images/allergens/fish.jpg");
    QString allergenGluten = QStringLiteral("assets/images/allergens/gluten.jpg");
    QString allergenLupine = QStringLiteral("assets/images/allergens/lupine.jpg");
    QString allergenMilk = QStringLiteral("assets/images/allergens/milk.jpg");
    QString allergenMollusc = QStringLiteral("assets/images/allergens/mollusc.jpg");
    QString allergenMustard = QStringLiteral("assets/images/allergens/mustard.jpg");
    QString allergenPeanuts = QStringLiteral("assets/images/allergens/peanuts.jpg");
    QString allergenSesame = QStringLiteral("assets/images/allergens/sesame.jpg");
    QString allergenSoy = QStringLiteral("assets/images/allergens/soy.jpg");
    QString allergenSulfur = QStringLiteral("assets/images/allergens/sulfur.jpg");
    QString allergenTreenuts = QStringLiteral("assets/images/allergens/treenuts.jpg");
    QString posIconGrey = QStringLiteral("assets/icons/POS-Grey.png");
    QString posIcon = QStringLiteral("assets/icons/POS.png");
    QString splashIconGrey = QStringLiteral("assets/icons/Splash-Grey.png");
    QString splashIcon = QStringLiteral("assets/icons/Splash.png");
    QString creditCardIconGrey = QStringLiteral("assets/icons/CreditCard-Grey.png");
    QString creditCardIcon = QStringLiteral("assets/icons/CredtitCard.png");  // the file is spelt so
    QString redBackgroundImage = QStringLiteral("assets/images/red-background-image.png");
    QString processingOrderAnimation = QStringLiteral("assets/lotties/processing_order.json");
    QString successAnimation = QStringLiteral("assets/lotties/success.json");

    // Every path above, in field order.
    QStringList all() const;

    // "assets/flags/" + the name, or the placeholder when there is none.
    Q_INVOKABLE QString getFlagPath(const QString& flag) const;
    // Not invokable, so QML sees only the QString form, where an empty string stands for no flag.
    // Here only an empty optional does.
    QString getFlagPath(const std::optional<QString>& flag) const;
    // The language file of a language code.
    static QString langFlag(const QString& languageCode);
    // The resource address of an asset path.
    Q_INVOKABLE static QUrl url(const QString& path);
};
