/*
 * Emits pressed() for mouse presses and touch starts as an event filter, before the watched window
 * handles them.
 */
#include "platform/PressObserver.h"

#include <QEvent>

void PressObserver::watch(QObject* window) {
    if (window) window->installEventFilter(this);
}

bool PressObserver::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        Q_EMIT pressed();
        break;
    default:
        break;
    }
    // The base filter returns false, so the event still reaches the window.
    return QObject::eventFilter(watched, event);
}
