#include "core/RouteHandle.h"

#include <algorithm>


RouteHandle::RouteHandle(RouteSpec routeSpec, QObject* parent) : QObject(parent), m_spec(std::move(routeSpec)) {
    m_guard.setSingleShot(true);
    connect(&m_guard, &QTimer::timeout, this, &RouteHandle::settlingChanged);
}

RouteHandle::~RouteHandle() { abandon(); }

void RouteHandle::setProperty(const QString& name, const QVariant& value) {
    m_spec.properties.insert(name, value);
    Q_EMIT propertiesChanged();
}

void RouteHandle::markShown() {
    if (m_shown || m_closed) return;
    m_shown = true;
    // Counted from the frame that showed it: a press queued while the kiosk was busy drawing
    // arrives within the guard, however long the drawing took. On a return the guard from the
    // moment it came back may end later.
    int guard = m_guardMs;
    if (m_sinceReturn.isValid()) {
        const qint64 fromReturn = std::max<qint64>(0, m_returnGuardMs - m_sinceReturn.elapsed());
        guard = int(std::max<qint64>(m_returnFrameGuardMs, fromReturn));
    }
    if (guard > 0) m_guard.start(guard);
    Q_EMIT settlingChanged();
}

void RouteHandle::setEntering(bool entering) {
    if (m_entering == entering) return;
    m_entering = entering;
    Q_EMIT settlingChanged();
}

void RouteHandle::unsettle() {
    if (!m_shown || m_closed) return;
    m_shown = false;
    m_sinceReturn.start();
    m_guard.stop();
    Q_EMIT settlingChanged();
}

void RouteHandle::close(const QVariant& result) {
    if (!m_closed) Q_EMIT closeRequested(result);
}

void RouteHandle::dismiss() {
    if (m_spec.dismissible) close();
}

void RouteHandle::trigger(const QString& action) {
    if (!m_closed) Q_EMIT triggered(action);
}

void RouteHandle::markClosed(const QVariant& result) {
    if (m_closed) return;
    m_closed = true;
    m_result = result;
    Q_EMIT finished(result);
    const std::vector<std::coroutine_handle<>> waiters = std::exchange(m_waiters, {});
    for (std::coroutine_handle<> waiter : waiters) waiter.resume();
}

void RouteHandle::abandon() {
    if (m_closed) return;
    // A suspended coroutine is freed only by running to its end, so each waiter is resumed to
    // unwind; otherwise its frame and everything it holds would stay for the rest of the run.
    m_closed = true;
    m_abandoned = true;
    const std::vector<std::coroutine_handle<>> waiters = std::exchange(m_waiters, {});
    for (std::coroutine_handle<> waiter : waiters) waiter.resume();
}

QCoro::Task<QVariant> RouteHandle::closed() {
    co_return co_await ClosedAwaiter{this};
}
