#pragma once

#include <QString>

// Whether a name (one piece of a path, between its "/") means the same file on every system
// the kiosk runs on. Windows rewrites or refuses some names that other systems keep as they
// are: it drops trailing blanks and dots (".. " is "..", "..." is "."), reads "C:" as a drive
// and "a:b" as a stream of "a", takes "\" as a folder mark, refuses <>"|?* and control
// characters, and takes CON, PRN, AUX, NUL, COM1-9 and LPT1-9 (with any extension) as
// devices. Such a name is refused everywhere, so a kiosk never writes where its path does
// not say; so are "", "." and "..".
bool isPortableFileName(const QString& name);
