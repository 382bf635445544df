/*
 * Keeps one process-wide profile, which is Desktop until a caller switches it.
 */
#include "platform/PlatformProfile.h"

namespace {
PlatformProfile g_profile = PlatformProfile::Desktop;
}

PlatformProfile platformProfile() { return g_profile; }
void setPlatformProfile(PlatformProfile profile) { g_profile = profile; }
