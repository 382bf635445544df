#pragma once

#include <QSize>

class QQuickWindow;

// The window manager steps of the desktop build: one full-screen, always-on-top,
// centred, transparent window that stays in the taskbar (setUp), then shown and focused (show).
class KioskWindow {
public:
    static void setUp(QQuickWindow* window);
    // Shown full screen and focused; a window already shown stays as it is, and is focused.
    static void show(QQuickWindow* window);
    // The size the window is created with: its screen's. Without a window manager nobody
    // honours the full-screen request, and the window keeps the size it was made with.
    static QSize initialSize();
};
