#pragma once

#include <QColor>

// The named colours of the order tag buttons; the screens read them through the theme.
struct GColors {
    static constexpr QRgb darkBluecolor = 0xFF05215F;
    static constexpr QRgb borderGrey = 0xFFE1E1E1;
    static constexpr QRgb borderGreen = 0xFF00CB82;
};
