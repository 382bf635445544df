/*
 * Turns raw progress counters into bar fractions and labels, and limits how often views hear of a
 * change. Input lands in m_pending and is copied to m_in when shown; the getters read only m_in,
 * so fractions and labels come from the same input.
 */
#include "ui/SyncProgressModel.h"

#include "core/NavigationService.h"

#include <algorithm>

RouteHandle* SyncProgressModel::openRoute(NavigationService& navigator) {
    const QList<RouteHandle*>& routes = navigator.routes()->routes();
    for (auto route = routes.rbegin(); route != routes.rend(); ++route) {
        if (!(*route)->isClosed() && (*route)->findChild<SyncProgressModel*>(QString(), Qt::FindDirectChildrenOnly)) return *route;
    }
    return nullptr;
}

SyncProgressModel::SyncProgressModel(QObject* parent) : QObject(parent) {
    m_interval.setSingleShot(true);
    connect(&m_interval, &QTimer::timeout, this, &SyncProgressModel::showPending);
}

void SyncProgressModel::update(Input input) {
    m_pending = std::move(input);
    if (!m_anyShown) showPending();
    else if (!m_interval.isActive()) m_interval.start(0);
}

void SyncProgressModel::showPending() {
    // Returning without a restart leaves the timer idle, so the next input waits only for the
    // event loop.
    if (m_anyShown && m_pending == m_in) return;
    m_anyShown = true;
    m_in = m_pending;
    Q_EMIT changed();
    m_interval.start(intervalMs);
}

double SyncProgressModel::stepFraction() const {
    // The cast avoids integer division: step 6 gives about 0.46, not 0.
    return std::clamp(static_cast<double>(m_in.step) / stepCount, 0.0, 1.0);
}

QString SyncProgressModel::stepLabel() const { return QString::number(m_in.step) + QStringLiteral("/13"); }

double SyncProgressModel::mediaFraction() const {
    // An empty total stands for the received count itself; a total that is not a number
    // or 0 shows a full bar, and more received than expected never overfills it.
    bool ok = false;
    const int total = m_in.totalText.isEmpty() ? m_in.received : m_in.totalText.toInt(&ok);
    if (!m_in.totalText.isEmpty() && !ok) return 1.0;
    if (total <= 0) return 1.0;
    // With 30 received of "120" the bar stands at 0.25.
    return std::clamp(static_cast<double>(m_in.received) / total, 0.0, 1.0);
}

QString SyncProgressModel::mediaLabel() const {
    const QString total = m_in.totalText.isEmpty() ? QString::number(m_in.received) : m_in.totalText;
    return QString::number(m_in.received) + QLatin1Char('/') + total;
}
