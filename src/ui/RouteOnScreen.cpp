#include "ui/RouteOnScreen.h"

#include <QQuickWindow>

RouteOnScreen::RouteOnScreen(QQuickItem* parent) : QQuickItem(parent) {
    m_bound.setSingleShot(true);
    connect(&m_bound, &QTimer::timeout, this, &RouteOnScreen::shown);
}

void RouteOnScreen::setRoute(RouteHandle* route) {
    if (route == m_route) return;
    stopWatching();
    disconnect(m_routeChanges);
    m_route = route;
    if (m_route) m_routeChanges = connect(m_route, &RouteHandle::settlingChanged, this, &RouteOnScreen::watch);
    Q_EMIT routeChanged();
    watch();
}

void RouteOnScreen::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange) return;
    stopWatching();
    watch();
}

void RouteOnScreen::watch() {
    QQuickWindow* window = this->window();
    if (!m_route || m_route->shown() || m_route->isClosed() || !window) {
        if (m_route && m_route->shown()) stopWatching();
        return;
    }
    if (m_window == window && (m_nextSync || m_frame)) return;
    stopWatching();
    m_window = window;
    // The frame that holds the screen as it is now begins with the next animation step on this
    // thread; the one being drawn meanwhile may still show what lay there before.
    m_nextSync = connect(window, &QQuickWindow::afterAnimating, this, [this] {
        disconnect(m_nextSync);
        if (!m_window) return;
        // Queued: a render thread may swap the frame, and the route is told on this thread.
        m_frame = connect(m_window, &QQuickWindow::frameSwapped, this, &RouteOnScreen::shown, Qt::QueuedConnection);
    });
    m_bound.start(frameBoundMs);
    window->update();
}

void RouteOnScreen::stopWatching() {
    disconnect(m_nextSync);
    disconnect(m_frame);
    m_bound.stop();
    m_window = nullptr;
}

void RouteOnScreen::shown() {
    stopWatching();
    if (m_route) m_route->markShown();
}
