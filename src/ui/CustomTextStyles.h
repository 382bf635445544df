/*
 * Defines the interface's text styles once, for C++ and QML. C++ reads the TextStyle members with
 * size, weight and colour together, while QML gets properties of the same names that pass through
 * private getters and TextStyle::font(). A QFont carries no colour, so QML must take that
 * separately from the red and darkBlue properties.
 */
#pragma once

#include "ui/Theme.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <optional>

// One fixed text style: it sets size, weight and, where given, colour; the rest is inherited.
struct TextStyle {
    // In pixels, since font() passes it to setPixelSize; a style that names no size gets the
    // normal text size.
    int size = Theme::fontTextPx;
    std::optional<QFont::Weight> weight;  // none: the inherited weight
    std::optional<QColor> color;          // none: the inherited colour

    // The style on the interface's font family.
    QFont font() const;
};

// The fixed text styles of the screens. QML reads them as fonts (font: TextStyles.bold20)
// and, for the coloured ones, their colour (TextStyles.darkBlue).
class CustomTextStyles : public QObject {
    Q_OBJECT
    Q_PROPERTY(QFont regular18 READ regular18Font CONSTANT)
    Q_PROPERTY(QFont regular22 READ regular22Font CONSTANT)
    Q_PROPERTY(QFont bold40 READ bold40Font CONSTANT)
    Q_PROPERTY(QFont bold20 READ bold20Font CONSTANT)
    Q_PROPERTY(QFont redBold20 READ redBold20Font CONSTANT)
    Q_PROPERTY(QFont bold20Alt READ bold20AltFont CONSTANT)
    Q_PROPERTY(QFont bold18 READ bold18Font CONSTANT)
    Q_PROPERTY(QFont regular18Alt READ regular18AltFont CONSTANT)
    Q_PROPERTY(QFont darkBlueBold18 READ darkBlueBold18Font CONSTANT)
    Q_PROPERTY(QFont darkBlueLight24 READ darkBlueLight24Font CONSTANT)
    Q_PROPERTY(QFont darkBlueLight18 READ darkBlueLight18Font CONSTANT)
    Q_PROPERTY(QFont darkBlueBold24 READ darkBlueBold24Font CONSTANT)
    Q_PROPERTY(QFont normal READ normalFont CONSTANT)
    Q_PROPERTY(QColor red READ redColor CONSTANT)
    Q_PROPERTY(QColor darkBlue READ darkBlueColor CONSTANT)
    Q_PROPERTY(QString family READ family CONSTANT)

public:
    using QObject::QObject;

    // Static, so that TextStyle::font() can ask for it without an instance. Changing it here
    // changes the font of every style.
    static QString family() { return QStringLiteral("Inter"); }

    // An empty {} leaves the weight or colour unset. The values are fixed when the object is
    // constructed, which fits the CONSTANT properties: QML is never notified of a change.
    const TextStyle regular18{Theme::fontLabelPx, {}, {}};
    const TextStyle regular22{Theme::fontLargePx, {}, {}};
    const TextStyle bold40{Theme::fontDisplayLargePx, QFont::Bold, {}};
    const TextStyle bold20{Theme::fontTextPx, QFont::Bold, {}};
    // The property of this name delivers only the bold font; QML has to add the red property to
    // get the alarm colour.
    const TextStyle redBold20{Theme::fontTextPx, QFont::Bold, Theme::color(Theme::alarm)};
    // Equal to bold20 in all three values, but a separate style, so a change to one does not reach
    // the other.
    const TextStyle bold20Alt{Theme::fontTextPx, QFont::Bold, {}};
    const TextStyle bold18{Theme::fontLabelPx, QFont::Bold, {}};
    const TextStyle regular18Alt{Theme::fontLabelPx, {}, {}};
    const TextStyle darkBlueBold18{Theme::fontLabelPx, QFont::Bold, Theme::color(Theme::darkBlue)};
    const TextStyle darkBlueLight24{Theme::fontTitlePx, QFont::Light, Theme::color(Theme::darkBlue)};
    const TextStyle darkBlueLight18{Theme::fontLabelPx, QFont::Light, Theme::color(Theme::darkBlue)};
    const TextStyle darkBlueBold24{Theme::fontTitlePx, QFont::Bold, Theme::color(Theme::darkBlue)};

    // Size 20 in the given colour (inherited when none), on every platform.
    static TextStyle getNormalText(std::optional<QColor> color = {}) { return {Theme::fontTextPx, {}, color}; }

private:
    // These getters carry the suffix Font because the plain names already belong to the TextStyle
    // members.
    QFont regular18Font() const { return regular18.font(); }
    QFont regular22Font() const { return regular22.font(); }
    QFont bold40Font() const { return bold40.font(); }
    QFont bold20Font() const { return bold20.font(); }
    QFont redBold20Font() const { return redBold20.font(); }
    QFont bold20AltFont() const { return bold20Alt.font(); }
    QFont bold18Font() const { return bold18.font(); }
    QFont regular18AltFont() const { return regular18Alt.font(); }
    QFont darkBlueBold18Font() const { return darkBlueBold18.font(); }
    QFont darkBlueLight24Font() const { return darkBlueLight24.font(); }
    QFont darkBlueLight18Font() const { return darkBlueLight18.font(); }
    QFont darkBlueBold24Font() const { return darkBlueBold24.font(); }
    // Has no member behind it: the style is made on each read, without weight or colour.
    QFont normalFont() const { return getNormalText().font(); }
    static QColor redColor() { return Theme::color(Theme::alarm); }
    static QColor darkBlueColor() { return Theme::color(Theme::darkBlue); }
};
