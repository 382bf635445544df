#pragma once

#include <QString>

class QDateTime;

// How the kiosk writes a date into the cloud: the local date and time without a zone,
// "2024-03-05 14:07:09.123", with three more digits of microseconds only when these are not
// zero (Qt's clock has milliseconds, so they never are).
namespace CloudDate {
QString text(const QDateTime& local);
}
