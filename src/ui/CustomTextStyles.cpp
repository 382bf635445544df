/*
 * Builds a font by pixel size, setting weight only when given.
 */
#include "ui/CustomTextStyles.h"

QFont TextStyle::font() const {
    QFont f(CustomTextStyles::family());
    f.setPixelSize(size);
    if (weight) f.setWeight(*weight);
    return f;
}
