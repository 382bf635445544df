#pragma once

#include <QColor>
#include <QObject>

// The named colours of the order tag buttons; the screens read them through the theme.
class GColors : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor darkBluecolor READ darkBlue CONSTANT)
    Q_PROPERTY(QColor borderGrey READ grey CONSTANT)
    Q_PROPERTY(QColor borderGreen READ green CONSTANT)

public:
    using QObject::QObject;

    static constexpr QRgb darkBluecolor = 0xFF05215F;
    static constexpr QRgb borderGrey = 0xFFE1E1E1;
    static constexpr QRgb borderGreen = 0xFF00CB82;

private:
    static QColor darkBlue() { return QColor::fromRgba(darkBluecolor); }
    static QColor grey() { return QColor::fromRgba(borderGrey); }
    static QColor green() { return QColor::fromRgba(borderGreen); }
};
