#pragma once

#include "core/RouteHandle.h"
#include "core/RouteStackModel.h"

#include <QObject>
#include <optional>

// The one route stack of the kiosk: pages, dialogs and bottom sheets.
class NavigationService : public QObject {
    Q_OBJECT
    Q_PROPERTY(RouteStackModel* routes READ routes CONSTANT)
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)

public:
    explicit NavigationService(QObject* parent = nullptr);
    // The routes still open go with the stack; flows waiting on them end (RouteStackGone).
    ~NavigationService() override;
    // Ends every route, the top first, and any a flow opens while it ends: the flows waiting
    // on them end (RouteStackGone). The kiosk's end does this while the services those flows
    // use are all still there.
    void endRoutes();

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

    // Has the route host make a page ahead, out of sight, while the screen below waits for a
    // customer: the next page route of that screen and those properties takes it as it is, and
    // a page route of any other opens as usual and drops it. A request for the page already
    // made ahead keeps it.
    void prepare(RouteSpec routeSpec);
    // The page made ahead and not taken yet.
    const std::optional<RouteSpec>& prepared() const { return m_prepared; }

    // How long a route takes no press after its screen was drawn (RouteHandle::settled): the
    // second press of a hurried double tap comes 100 to 150 ms after the first, on what the
    // first opened under the finger.
    static constexpr int defaultSettleGuardMs = 300;
    int settleGuardMs = defaultSettleGuardMs;
    // A route that comes back on top when the tap of a double tap closes the one over it takes
    // no press until that tap's second press can no longer follow, counted from the close, nor
    // just after it is drawn again (a press that waited while it was drawn); then the
    // customer's next tap counts.
    static constexpr int defaultReturnGuardMs = 150;
    static constexpr int defaultReturnFrameGuardMs = 50;
    int returnGuardMs = defaultReturnGuardMs;
    int returnFrameGuardMs = defaultReturnFrameGuardMs;

    RouteHandle* top() const;
    // Whether a route of this screen is on the stack.
    bool holds(const QUrl& source) const;
    RouteStackModel* routes() { return &m_routes; }
    int depth() const { return static_cast<int>(m_routes.routes().size()); }

Q_SIGNALS:
    void depthChanged();
    // For the route host: make this page out of sight, in place of any made before it.
    void preparing(const QUrl& source, const QVariantMap& properties);
    // For the route host: the page made ahead is not taken; let it go.
    void preparedDropped();

private:
    void closeRoute(RouteHandle* route, const QVariant& result);
    // The route, already off the stack, completes: its flows go on.
    void finishRoute(RouteHandle* route, const QVariant& result);

    RouteStackModel m_routes;
    std::optional<RouteSpec> m_prepared;
};
