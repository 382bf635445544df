#include "core/NavigationService.h"

#include <algorithm>

NavigationService::NavigationService(QObject* parent) : QObject(parent) {}

NavigationService::~NavigationService() { endRoutes(); }

void NavigationService::endRoutes() {
    // Top first, as a flow that ends may have opened the routes above its own. A flow that opens
    // a route while it ends has that route ended too.
    while (RouteHandle* route = top()) {
        m_routes.remove(route);
        route->abandon();
        delete route;
    }
}

namespace {

bool sameScreen(const RouteSpec& a, const RouteSpec& b) {
    return a.kind == b.kind && a.source == b.source && a.properties == b.properties;
}

}  // namespace

void NavigationService::prepare(RouteSpec routeSpec) {
    if (routeSpec.kind != RouteKind::Page || (m_prepared && sameScreen(*m_prepared, routeSpec))) return;
    m_prepared = std::move(routeSpec);
    Q_EMIT preparing(m_prepared->source, m_prepared->properties);
}

RouteHandle* NavigationService::open(RouteSpec routeSpec) {
    // Only the next page decides: a dialog or sheet over the waiting screen leaves it made.
    bool takes = false;
    if (routeSpec.kind == RouteKind::Page && m_prepared) {
        takes = sameScreen(*m_prepared, routeSpec);
        m_prepared.reset();
        if (!takes) Q_EMIT preparedDropped();
    }
    auto* route = new RouteHandle(std::move(routeSpec), this);
    route->setTakesPrepared(takes);
    route->setGuardMs(settleGuardMs);
    route->setReturnGuardMs(returnGuardMs, returnFrameGuardMs);
    connect(route, &RouteHandle::closeRequested, this, [this, route](const QVariant& result) { closeRoute(route, result); });
    m_routes.append(route);
    Q_EMIT depthChanged();
    return route;
}

RouteHandle* NavigationService::openAndRemoveOthers(RouteSpec routeSpec) {
    const QList<RouteHandle*> others = m_routes.routes();
    RouteHandle* route = open(std::move(routeSpec));
    // Every other route leaves the stack before any of their flows goes on, so each flow finds
    // the stack as it will be, whichever route it waited on; then they end top first.
    for (RouteHandle* other : others) m_routes.remove(other);
    if (!others.isEmpty()) Q_EMIT depthChanged();
    for (auto it = others.crbegin(); it != others.crend(); ++it) finishRoute(*it, {});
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

bool NavigationService::holds(const QUrl& source) const {
    const QList<RouteHandle*>& routes = m_routes.routes();
    return std::any_of(routes.cbegin(), routes.cend(), [&source](const RouteHandle* route) { return route->source() == source; });
}

bool NavigationService::canPop() const { return m_routes.routes().size() > 1; }

RouteHandle* NavigationService::top() const {
    return m_routes.routes().isEmpty() ? nullptr : m_routes.routes().constLast();
}

void NavigationService::closeRoute(RouteHandle* route, const QVariant& result) {
    // A route already taken off the stack ends as it was removed, whoever closes it meanwhile.
    if (route->isClosed() || !m_routes.routes().contains(route)) return;
    const bool wasTop = route == top();
    m_routes.remove(route);
    // The route below comes back into sight: a press begun on the closing one is not its own.
    if (RouteHandle* below = top(); wasTop && below && !route->routeSpec().seeThrough) below->unsettle();
    Q_EMIT depthChanged();
    finishRoute(route, result);
}

void NavigationService::finishRoute(RouteHandle* route, const QVariant& result) {
    route->markClosed(result);
    route->deleteLater();
}
