#pragma once

#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <qcoro/qcoronetworkreply.h>

// Waits for the reply to finish, aborting it when it has not within the time-out; false when
// it was aborted for that reason. Every HTTP exchange of the kiosk is bounded by this.
inline QCoro::Task<bool> finishedWithin(QNetworkReply* reply, std::chrono::milliseconds timeOut) {
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    QPointer<QNetworkReply> guarded(reply);
    QObject::connect(&timer, &QTimer::timeout, &timer, [&timedOut, guarded] {
        timedOut = true;
        if (guarded) guarded->abort();
    });
    timer.start(timeOut);
    co_await qCoro(reply).waitForFinished();
    timer.stop();
    co_return !timedOut;
}
