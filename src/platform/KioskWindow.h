#pragma once

#include <QSize>

class QQuickWindow;

// The window manager steps of the desktop build: one full-screen, always-on-top,
// centred, transparent window that stays in the taskbar, then shown and focused.
class KioskWindow {
public:
    static void setUp(QQuickWindow* window);
    // The size the window is created with: its screen's. Without a window manager nobody
    // honours the full-screen request, and the window keeps the size it was made with.
    static QSize initialSize();
};
