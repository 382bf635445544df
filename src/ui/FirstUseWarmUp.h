#pragma once

#include "core/RouteHandle.h"

#include <QList>
#include <QPointer>
#include <QQuickWindow>
#include <chrono>
#include <qcoro/qcorotask.h>

class QQmlEngine;

// Draws screens that a customer's first taps show, out of sight, while the attract screen
// waits for a customer. A software OpenGL renderer (a kiosk without a graphics chip) builds each
// drawing program the first time something needs it: the first added-to-basket confirmation,
// turning in depth over a multisampled check mark with an outlined text, waited 0.1-0.5 s on a
// real window for programs that later confirmations find made.
class FirstUseWarmUp {
public:
    // After the window's next two frames, each screen is made with its route's properties, laid out
    // at the window's size beside the window (where nothing of it is seen or tapped), kept until
    // two more frames are drawn, then destroyed; then made and destroyed again, one per turn of
    // the event loop, until each has been made makes() times. Completes at once without a window
    // or engine.
    static QCoro::Task<void> draw(QPointer<QQuickWindow> window, QPointer<QQmlEngine> engine, QList<RouteSpec> screens);

    // Qt's JavaScript engine interprets a function as many times as QV4_JIT_CALL_THRESHOLD says
    // (3 unless set) and compiles it to machine code on the next call; a screen runs each of its
    // bindings once as it is made. The screens are made once more than that (once where the
    // engine only interprets).
    static int makes();

    // The longest wait for one frame (a hidden window draws none).
    static inline std::chrono::milliseconds frameBound{2000};
};
