/*
 * Supplies the time in microseconds and formats it as a time stamp or a short request number.
 */
#include "payment/ccv/CcvClock.h"

#include <QDateTime>
#include <QTimeZone>
#include <chrono>

CcvClock::CcvClock() : m_source(&CcvClock::systemMicros) {}

// An empty function falls back to the system clock, so m_source can be called without a check.
CcvClock::CcvClock(Source source) : m_source(source ? std::move(source) : Source(&CcvClock::systemMicros)) {}

qint64 CcvClock::systemMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

QString CcvClock::timeStamp(qint64 micros) {
    // Floor division, so that a time before the epoch still splits into a valid second.
    qint64 millis = micros / 1000;
    qint64 rest = micros % 1000;
    // For -1 the division gives 0 and remainder -1, corrected to -1 ms and 999 µs.
    if (rest < 0) {
        rest += 1000;
        millis -= 1;
    }
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(millis, QTimeZone::utc());
    QString text = at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (rest != 0) text += QStringLiteral("%1").arg(rest, 3, 10, QLatin1Char('0'));
    return text + QLatin1Char('Z');
}

// 1709647629123456 gives "456"; the numbers repeat every 1000 µs.
QString CcvClock::requestId(qint64 micros) { return QString::number(micros).right(3); }
