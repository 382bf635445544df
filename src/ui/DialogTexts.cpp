/*
 * Builds the one shared set of English texts at the first call.
 */
#include "ui/DialogTexts.h"

const DialogTexts& dialogTexts() {
    static const DialogTexts english;
    return english;
}
