#pragma once

#include <QString>
#include <chrono>

// How the kiosk writes a moment into the cloud: the local date and time, year-month-day, a
// blank, hours:minutes:seconds, a point and three digits of milliseconds, then three more
// digits of microseconds only when these are not zero; no zone.
namespace CloudDateText {

QString of(std::chrono::system_clock::time_point moment);
inline QString now() { return of(std::chrono::system_clock::now()); }

}  // namespace CloudDateText
