#pragma once

class QQuickWindow;

// The window manager steps of the desktop build: one full-screen, always-on-top,
// centred, transparent window that stays in the taskbar, then shown and focused.
class KioskWindow {
public:
    static void setUp(QQuickWindow* window);
};
