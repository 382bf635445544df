#include "app/NavigationService.h"

NavigationService::NavigationService(QObject* parent) : QObject(parent) {}

RouteHandle* NavigationService::open(RouteSpec spec) {
    auto* route = new RouteHandle(std::move(spec), this);
    connect(route, &RouteHandle::closeRequested, this, [this, route](const QVariant& result) { closeRoute(route, result); });
    m_routes.append(route);
    Q_EMIT depthChanged();
    return route;
}

RouteHandle* NavigationService::openAndRemoveOthers(RouteSpec spec) {
    const QList<RouteHandle*> others = m_routes.routes();
    RouteHandle* route = open(std::move(spec));
    // Top first, so every waiter sees the stack as it will be.
    for (auto it = others.crbegin(); it != others.crend(); ++it) closeRoute(*it, {});
    return route;
}

QCoro::Task<QVariant> NavigationService::push(RouteSpec spec) {
    RouteHandle* route = open(std::move(spec));
    co_return co_await route->closed();
}

QCoro::Task<QVariant> NavigationService::pushAndRemoveUntil(RouteSpec spec) {
    RouteHandle* route = openAndRemoveOthers(std::move(spec));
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
