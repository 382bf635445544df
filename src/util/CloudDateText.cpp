#include "util/CloudDateText.h"

#include <QDateTime>

QString CloudDateText::of(std::chrono::system_clock::time_point moment) {
    using namespace std::chrono;
    const qint64 micros = duration_cast<microseconds>(moment.time_since_epoch()).count();
    // Floor division, so that a moment before 1970 still splits into a whole millisecond and
    // a non-negative rest.
    qint64 millis = micros / 1000;
    qint64 rest = micros % 1000;
    if (rest < 0) {
        rest += 1000;
        millis -= 1;
    }
    QString text = QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (rest != 0) text += QStringLiteral("%1").arg(rest, 3, 10, QLatin1Char('0'));
    return text;
}
