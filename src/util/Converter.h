#pragma once

// Money, colour and error-text conversions, media links and letter folding.
class Converter {
public:
    virtual ~Converter() = default;
};
