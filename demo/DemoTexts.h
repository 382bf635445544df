#pragma once

#include "util/JsonRead.h"

// The two text sets of the demo restaurant's customer languages, keyed as the cloud keys them:
// English (the catalogue's own texts, a few made friendlier) and Turkish.
namespace DemoTexts {

Json english();
Json turkish();

}  // namespace DemoTexts
