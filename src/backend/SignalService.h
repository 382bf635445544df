#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class HubConnection;

// The real-time connection to the message server's hub. One connection at a time: a new
// connect stops the previous one (its status callback detached first), so connections and
// toasts do not pile up.
class SignalService {
public:
    SignalService();
    virtual ~SignalService();

    // Opens a new hub connection with the stored connection's address; never fails its caller.
    // Without a stored connection nothing is opened.
    virtual QCoro::Task<void> connect();

    // The connection opened last (connecting or up), or none.
    HubConnection* current() const { return m_current.get(); }

    // Shows the connection-problem toast with the given detail.
    std::function<void(const QString& detail)> showConnectionErrorToast;

private:
    void stopCurrent();

    std::shared_ptr<HubConnection> m_current;
};
