/*
 * Declares each colour and font size as a compile-time constant and offers it to QML through a
 * read-only property backed by a private static getter. C++ code can use the constants without an
 * instance, while QML goes through the singleton. A colour stays a packed number until its getter
 * passes it to color(), which builds the QColor with its alpha. The properties are CONSTANT and
 * have no change signal, so the values must stay the same for the whole run.
 */
#pragma once

#include "ui/GColors.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The colours and the type scale every screen draws with, each declared once: QML reads them
// as Theme.red or Theme.fontBody, C++ (the dialog buttons, the sheets' fallback background, the
// text styles) reads the constants. The order-tag colours keep their home in GColors; the theme
// hands them on.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // Actions and states.
    Q_PROPERTY(QColor red READ redColor CONSTANT)
    Q_PROPERTY(QColor redDark READ redDarkColor CONSTANT)
    Q_PROPERTY(QColor alarm READ alarmColor CONSTANT)
    Q_PROPERTY(QColor alarmTrack READ alarmTrackColor CONSTANT)
    Q_PROPERTY(QColor alarmFade READ alarmFadeColor CONSTANT)
    Q_PROPERTY(QColor green READ greenColor CONSTANT)
    Q_PROPERTY(QColor greenDark READ greenDarkColor CONSTANT)
    Q_PROPERTY(QColor greenBright READ greenBrightColor CONSTANT)
    Q_PROPERTY(QColor greenAccent READ greenAccentColor CONSTANT)
    Q_PROPERTY(QColor tagGreen READ tagGreenColor CONSTANT)
    Q_PROPERTY(QColor darkBlue READ darkBlueColor CONSTANT)
    Q_PROPERTY(QColor bluePale READ bluePaleColor CONSTANT)
    // Text, darkest first.
    Q_PROPERTY(QColor textDeep READ textDeepColor CONSTANT)
    Q_PROPERTY(QColor textPrimary READ textPrimaryColor CONSTANT)
    Q_PROPERTY(QColor textBody READ textBodyColor CONSTANT)
    Q_PROPERTY(QColor textSoft READ textSoftColor CONSTANT)
    Q_PROPERTY(QColor textMuted READ textMutedColor CONSTANT)
    Q_PROPERTY(QColor textHint READ textHintColor CONSTANT)
    // Greys of frames, borders and surfaces, darkest first.
    Q_PROPERTY(QColor frame READ frameColor CONSTANT)
    Q_PROPERTY(QColor greyMid READ greyMidColor CONSTANT)
    Q_PROPERTY(QColor grey READ greyColor CONSTANT)
    Q_PROPERTY(QColor border READ borderColor CONSTANT)
    Q_PROPERTY(QColor divider READ dividerColor CONSTANT)
    Q_PROPERTY(QColor hairline READ hairlineColor CONSTANT)
    Q_PROPERTY(QColor surface READ surfaceColor CONSTANT)
    Q_PROPERTY(QColor surfaceSoft READ surfaceSoftColor CONSTANT)
    Q_PROPERTY(QColor surfaceFaint READ surfaceFaintColor CONSTANT)
    // Translucent black: card shadows and the barrier behind a dialog.
    Q_PROPERTY(QColor shadow READ shadowColor CONSTANT)
    Q_PROPERTY(QColor shadowSoft READ shadowSoftColor CONSTANT)
    Q_PROPERTY(QColor scrim READ scrimColor CONSTANT)

    // The type scale in pixels, smallest first; sizes that follow the screen are Metrics'.
    Q_PROPERTY(int fontMicro READ fontMicroSize CONSTANT)
    Q_PROPERTY(int fontTiny READ fontTinySize CONSTANT)
    Q_PROPERTY(int fontSmall READ fontSmallSize CONSTANT)
    Q_PROPERTY(int fontBody READ fontBodySize CONSTANT)
    Q_PROPERTY(int fontLabel READ fontLabelSize CONSTANT)
    Q_PROPERTY(int fontText READ fontTextSize CONSTANT)
    Q_PROPERTY(int fontLarge READ fontLargeSize CONSTANT)
    Q_PROPERTY(int fontTitle READ fontTitleSize CONSTANT)
    Q_PROPERTY(int fontHeadline READ fontHeadlineSize CONSTANT)
    Q_PROPERTY(int fontHeadlineLarge READ fontHeadlineLargeSize CONSTANT)
    Q_PROPERTY(int fontDisplaySmall READ fontDisplaySmallSize CONSTANT)
    Q_PROPERTY(int fontDisplay READ fontDisplaySize CONSTANT)
    Q_PROPERTY(int fontDisplayLarge READ fontDisplayLargeSize CONSTANT)

public:
    using QObject::QObject;

    // Each value is laid out as 0xAARRGGBB, so the leading FF means opaque. A colour written with
    // six digits only would get alpha 0 and be invisible.
    static constexpr QRgb red = 0xFFE53935;
    static constexpr QRgb redDark = 0xFFD32F2F;
    static constexpr QRgb alarm = 0xFFFF0000;
    // The same red as alarm at alpha 0x33, which is 51 of 255 or 20 %. Whatever lies behind shows
    // through: on white it looks like 0xFFCCCC, on a dark surface far darker.
    static constexpr QRgb alarmTrack = 0x33FF0000;
    // Alpha 0xB3 is 179 of 255, about 70 %, so this one stays much closer to the full alarm red.
    static constexpr QRgb alarmFade = 0xB3FF0000;
    static constexpr QRgb green = 0xFF43A047;
    static constexpr QRgb greenDark = 0xFF2E7D32;
    static constexpr QRgb greenBright = 0xFF00C853;
    static constexpr QRgb greenAccent = 0xFF00E676;
    // Taken from GColors and not copied, so a change there reaches QML through this name as well.
    static constexpr QRgb tagGreen = GColors::borderGreen;
    static constexpr QRgb darkBlue = GColors::darkBluecolor;
    static constexpr QRgb bluePale = 0xFFE8EAF6;
    // From here to textHint the three channels of each value are equal, which keeps the text
    // neutral grey. They rise from 0x1B to 0x75, so a new shade belongs at the place its
    // brightness gives it.
    static constexpr QRgb textDeep = 0xFF1B1B1B;
    static constexpr QRgb textPrimary = 0xFF212121;
    static constexpr QRgb textBody = 0xFF333333;
    static constexpr QRgb textSoft = 0xFF444444;
    static constexpr QRgb textMuted = 0xFF555555;
    static constexpr QRgb textHint = 0xFF757575;
    static constexpr QRgb frame = 0xFF8A8A8A;
    static constexpr QRgb greyMid = 0xFF808080;
    static constexpr QRgb grey = 0xFF9E9E9E;
    static constexpr QRgb border = 0xFFBDBDBD;
    static constexpr QRgb divider = 0xFFE0E0E0;
    static constexpr QRgb hairline = GColors::borderGrey;
    // The three surfaces lie close together, at 238, 241 and 245 of 255; a small edit to one can
    // make it look the same as its neighbour.
    static constexpr QRgb surface = 0xFFEEEEEE;
    static constexpr QRgb surfaceSoft = 0xFFF1F1F1;
    static constexpr QRgb surfaceFaint = 0xFFF5F5F5;
    // For the three blacks only the alpha differs. Here 0x26 is 38 of 255, about 15 %, which
    // darkens white to 217.
    static constexpr QRgb shadow = 0x26000000;
    // Alpha 0x1A is 26 of 255, about 10 %, which darkens white only to 229.
    static constexpr QRgb shadowSoft = 0x1A000000;
    // Alpha 0x99 is 153 of 255, exactly 60 %: white behind it drops to 102, yet the page can still
    // be made out.
    static constexpr QRgb scrim = 0x99000000;

    // The Px names hold the numbers and the Size getters below hand them to QML under the plain
    // names, so a new size needs a constant, a getter and a property.
    static constexpr int fontMicroPx = 12;
    static constexpr int fontTinyPx = 13;
    static constexpr int fontSmallPx = 14;
    static constexpr int fontBodyPx = 16;
    static constexpr int fontLabelPx = 18;
    static constexpr int fontTextPx = 20;
    static constexpr int fontLargePx = 22;
    static constexpr int fontTitlePx = 24;
    static constexpr int fontHeadlinePx = 26;
    static constexpr int fontHeadlineLargePx = 28;
    static constexpr int fontDisplaySmallPx = 30;
    static constexpr int fontDisplayPx = 32;
    // The steps are 1 pixel up to 14 and 2 pixels from there to 32; this last one jumps by 8.
    static constexpr int fontDisplayLargePx = 40;

    // fromRgba keeps the alpha byte. The QColor constructor that takes a QRgb ignores it, which
    // would turn the shadows and the scrim into solid black and alarmTrack into plain alarm red.
    static QColor color(QRgb rgba) { return QColor::fromRgba(rgba); }

private:
    // The getters can stay private because the code moc generates for the properties runs inside a
    // member function of this class.
    static int fontMicroSize() { return fontMicroPx; }
    static int fontTinySize() { return fontTinyPx; }
    static int fontSmallSize() { return fontSmallPx; }
    static int fontBodySize() { return fontBodyPx; }
    static int fontLabelSize() { return fontLabelPx; }
    static int fontTextSize() { return fontTextPx; }
    static int fontLargeSize() { return fontLargePx; }
    static int fontTitleSize() { return fontTitlePx; }
    static int fontHeadlineSize() { return fontHeadlinePx; }
    static int fontHeadlineLargeSize() { return fontHeadlineLargePx; }
    static int fontDisplaySmallSize() { return fontDisplaySmallPx; }
    static int fontDisplaySize() { return fontDisplayPx; }
    static int fontDisplayLargeSize() { return fontDisplayLargePx; }
    // The Color suffix is needed since the plain name already belongs to the constant, and a class
    // cannot have a data member and a function of the same name.
    static QColor redColor() { return color(red); }
    static QColor redDarkColor() { return color(redDark); }
    static QColor alarmColor() { return color(alarm); }
    static QColor alarmTrackColor() { return color(alarmTrack); }
    static QColor alarmFadeColor() { return color(alarmFade); }
    static QColor greenColor() { return color(green); }
    static QColor greenDarkColor() { return color(greenDark); }
    static QColor greenBrightColor() { return color(greenBright); }
    static QColor greenAccentColor() { return color(greenAccent); }
    static QColor tagGreenColor() { return color(tagGreen); }
    static QColor darkBlueColor() { return color(darkBlue); }
    static QColor bluePaleColor() { return color(bluePale); }
    static QColor textDeepColor() { return color(textDeep); }
    static QColor textPrimaryColor() { return color(textPrimary); }
    static QColor textBodyColor() { return color(textBody); }
    static QColor textSoftColor() { return color(textSoft); }
    static QColor textMutedColor() { return color(textMuted); }
    static QColor textHintColor() { return color(textHint); }
    static QColor frameColor() { return color(frame); }
    static QColor greyMidColor() { return color(greyMid); }
    static QColor greyColor() { return color(grey); }
    static QColor borderColor() { return color(border); }
    static QColor dividerColor() { return color(divider); }
    static QColor hairlineColor() { return color(hairline); }
    static QColor surfaceColor() { return color(surface); }
    static QColor surfaceSoftColor() { return color(surfaceSoft); }
    static QColor surfaceFaintColor() { return color(surfaceFaint); }
    static QColor shadowColor() { return color(shadow); }
    static QColor shadowSoftColor() { return color(shadowSoft); }
    static QColor scrimColor() { return color(scrim); }
};
