#include "app/NavigationService.h"

NavigationService::NavigationService(QObject* parent) : QObject(parent) {}

NavigationService::~NavigationService() {
    // Top first, as a flow that ends may have opened the routes above its own. A flow that opens
    // a route while it ends has that route ended too.
    while (RouteHandle* route = top()) {
        m_routes.remove(route);
        route->abandon();
        delete route;
    }
}

RouteHandle* NavigationService::open(RouteSpec routeSpec) {
    auto* route = new RouteHandle(std::move(routeSpec), this);
    connect(route, &RouteHandle::closeRequested, this, [this, route](const QVariant& result) { closeRoute(route, result); });
    m_routes.append(route);
    Q_EMIT depthChanged();
    return route;
}

RouteHandle* NavigationService::openAndRemoveOthers(RouteSpec routeSpec) {
    const QList<RouteHandle*> others = m_routes.routes();
    RouteHandle* route = open(std::move(routeSpec));
    // Top first, so every waiter sees the stack as it will be.
    for (auto it = others.crbegin(); it != others.crend(); ++it) closeRoute(*it, {});
    return route;
}

QCoro::Task<QVariant> NavigationService::push(RouteSpec routeSpec) {
    RouteHandle* route = open(std::move(routeSpec));
    co_return co_await route->closed();
}

QCoro::Task<QVariant> NavigationService::pushAndRemoveUntil(RouteSpec routeSpec) {
    RouteHandle* route = openAndRemoveOthers(std::move(routeSpec));
    co_return co_await route->closed();
}

void NavigationService::pop(const QVariant& result) {
    if (RouteHandle* route = top()) closeRoute(route, result);
}

bool NavigationService::canPop() const { return m_routes.routes().size() > 1; }

RouteHandle* NavigationService::top() const {
    return m_routes.routes().isEmpty() ? nullptr : m_routes.routes().constLast();
}

void NavigationService::closeRoute(RouteHandle* route, const QVariant& result) {
    if (route->isClosed()) return;
    m_routes.remove(route);
    Q_EMIT depthChanged();
    route->markClosed(result);
    route->deleteLater();
}
