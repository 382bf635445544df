#pragma once

#include "util/JsonRead.h"

#include <QString>

// Takes the secrets out of what a step hands to the log: passwords, access and refresh tokens,
// the kiosk password, and the "Token" of a payment type's custom data, wherever they stand
// (nested objects, lists, and texts that hold JSON). Everything else stays as it is.
namespace LogRedaction {

// Answers whether anything was removed.
bool strip(Json& value);
// A text holding JSON is stripped and written again; any other text is answered unchanged.
// JSON text nested too deep to be read is replaced by a note saying so.
QString strip(const QString& text);

}  // namespace LogRedaction
