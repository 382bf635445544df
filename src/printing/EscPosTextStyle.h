#pragma once

#include <QtGlobal>

// The look of a printed line: alignment, bold and character size. Every other attribute of
// the printer stays off.
struct EscPosTextStyle {
    enum class Align { Left, Centre, Right };

    Align align = Align::Left;
    bool bold = false;
    int width = 1;   // character width multiplier, 1..8
    int height = 1;  // character height multiplier, 1..8

    // The argument of GS !: (height - 1) + 16 * (width - 1).
    quint8 sizeByte() const { return static_cast<quint8>((height - 1) + 16 * (width - 1)); }

    static EscPosTextStyle title() { return {Align::Centre, true, 2, 2}; }
    static EscPosTextStyle centred() { return {Align::Centre, false, 1, 1}; }
    static EscPosTextStyle number() { return {Align::Centre, true, 4, 4}; }
    static EscPosTextStyle notice() { return {Align::Centre, true, 3, 3}; }
    static EscPosTextStyle plain() { return {}; }

    bool operator==(const EscPosTextStyle&) const = default;
};
