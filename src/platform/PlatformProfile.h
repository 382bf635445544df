#pragma once

// Which rules the screens and the root view follow: the desktop rules (the default on
// Linux and Windows) or the tablet rules. Tests may switch it.
enum class PlatformProfile { Desktop, Tablet };

PlatformProfile platformProfile();
void setPlatformProfile(PlatformProfile profile);
