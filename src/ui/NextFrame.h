#pragma once

#include <QPointer>
#include <QQuickWindow>
#include <chrono>
#include <qcoro/qcorotask.h>

// Completes once the window has drawn its next frame and the event loop runs again, or after
// `bound` when it draws none by then (a hidden window); at once without a window.
QCoro::Task<void> nextFrameDrawn(QPointer<QQuickWindow> window, std::chrono::milliseconds bound);
