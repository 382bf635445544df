#include "platform/KioskWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QQuickWindow>

void KioskWindow::setUp(QQuickWindow* window) {
    if (!window) return;
    // Leave whatever state an earlier run or the window system left it in.
    const Qt::WindowStates state = window->windowStates();
    if (state & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized)) window->showNormal();

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        QRect frame = window->geometry();
        frame.moveCenter(area.center());
        window->setGeometry(frame);
    }
    // Stays a normal top-level window (not a tool window), so it remains in the taskbar.
    window->setFlags((window->flags() & ~Qt::Tool) | Qt::Window | Qt::WindowStaysOnTopHint);
    window->setColor(Qt::transparent);
    window->setWindowStates(Qt::WindowFullScreen);
}

void KioskWindow::show(QQuickWindow* window) {
    if (!window) return;
    if (!window->isVisible()) window->showFullScreen();
    window->requestActivate();
}

QSize KioskWindow::initialSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}
