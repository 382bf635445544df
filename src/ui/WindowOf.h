#pragma once

#include <QObject>
#include <QQuickWindow>

// The window a non-visual object declared inside a screen is drawn on: the item that holds it
// is its parent. Null outside a window.
QQuickWindow* windowOf(const QObject* declared);
