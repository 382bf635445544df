#include "ui/NextFrame.h"

#include <QTimer>
#include <qcoro/qcorotimer.h>

QCoro::Task<void> nextFrameDrawn(QPointer<QQuickWindow> window, std::chrono::milliseconds bound) {
    if (!window) co_return;
    // The one timer ends the wait either way, so it always ends: the frame only shortens it.
    QTimer done;
    done.setSingleShot(true);
    // Queued: a render thread may swap the frame, and the wait ends on the interface thread.
    const QMetaObject::Connection frame =
        QObject::connect(window, &QQuickWindow::frameSwapped, &done, [&done] { done.start(0); }, Qt::QueuedConnection);
    // A window that goes draws no frame: the wait ends with it, not at its bound.
    const QMetaObject::Connection gone = QObject::connect(window, &QObject::destroyed, &done, [&done] { done.start(0); });
    done.start(bound);
    co_await qCoro(done).waitForTimeout();
    QObject::disconnect(frame);
    QObject::disconnect(gone);
}
