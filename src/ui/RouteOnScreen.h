#pragma once

#include "core/RouteHandle.h"

#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// Tells its route when a frame has put the route's screen on the window (RouteHandle::markShown),
// and again each time the route is to be seen anew: from there the route settles. Declared by
// the route host in the place of each route.
class RouteOnScreen : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RouteHandle* route READ route WRITE setRoute NOTIFY routeChanged)

public:
    explicit RouteOnScreen(QQuickItem* parent = nullptr);

    RouteHandle* route() const { return m_route; }
    void setRoute(RouteHandle* route);

    // A window that draws nothing (hidden, or never exposed) does not hold a route for ever.
    int frameBoundMs = 2000;

Q_SIGNALS:
    void routeChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void watch();
    void stopWatching();
    void shown();

    QPointer<RouteHandle> m_route;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_routeChanges;
    QMetaObject::Connection m_nextSync;
    QMetaObject::Connection m_frame;
    QTimer m_bound;
};
