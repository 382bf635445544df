#pragma once

#include "core/RouteHandle.h"
#include "core/RouteStackModel.h"

#include <QObject>

// The one route stack of the kiosk: pages, dialogs and bottom sheets.
class NavigationService : public QObject {
    Q_OBJECT
    Q_PROPERTY(RouteStackModel* routes READ routes CONSTANT)
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)

public:
    explicit NavigationService(QObject* parent = nullptr);
    // The routes still open go with the stack; flows waiting on them end (RouteStackGone).
    ~NavigationService() override;

    // Puts a route on top and completes with its result once it is closed.
    QCoro::Task<QVariant> push(RouteSpec routeSpec);
    // Puts a route on top and removes every other one; removed routes complete with none,
    // once all of them are off the stack.
    QCoro::Task<QVariant> pushAndRemoveUntil(RouteSpec routeSpec);
    // The non-waiting forms: the flow keeps the handle and awaits handle->closed() itself.
    RouteHandle* open(RouteSpec routeSpec);
    RouteHandle* openAndRemoveOthers(RouteSpec routeSpec);

    // Closes the topmost route with the result.
    Q_INVOKABLE void pop(const QVariant& result = {});
    Q_INVOKABLE bool canPop() const;

    RouteHandle* top() const;
    // Whether a route of this screen is on the stack.
    bool holds(const QUrl& source) const;
    RouteStackModel* routes() { return &m_routes; }
    int depth() const { return static_cast<int>(m_routes.routes().size()); }

Q_SIGNALS:
    void depthChanged();

private:
    void closeRoute(RouteHandle* route, const QVariant& result);
    // The route, already off the stack, completes: its flows go on.
    void finishRoute(RouteHandle* route, const QVariant& result);

    RouteStackModel m_routes;
};
