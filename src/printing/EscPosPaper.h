#pragma once

// The paper roll: characters a line in normal size and the printable width in dots.
struct EscPosPaper {
    int columns = 48;
    int dots = 558;

    double dotsPerCharacter() const { return static_cast<double>(dots) / columns; }

    static EscPosPaper mm80() { return {48, 558}; }
};
