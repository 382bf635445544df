#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

// The clock of the terminal documents: microseconds since the Unix epoch, from which both the
// time stamps and the card payment's RequestID are taken. Tests hand in a fixed source.
class CcvClock {
public:
    using Source = std::function<qint64()>;

    CcvClock();
    explicit CcvClock(Source source);

    qint64 nowMicros() const { return m_source(); }

    // UTC, ISO-8601: 2024-03-05T14:07:09.123Z, or 2024-03-05T14:07:09.123456Z when the
    // microseconds are not zero.
    static QString timeStamp(qint64 micros);
    // The last three characters of the microsecond count's decimal text (leading zeros kept).
    static QString requestId(qint64 micros);

    static qint64 systemMicros();

private:
    Source m_source;
};
