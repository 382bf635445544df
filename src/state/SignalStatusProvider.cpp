/*
 * Stores the connection flag and the mapped application state, notifying at each call, even for an
 * equal value.
 */
#include "state/SignalStatusProvider.h"

void SignalStatusProvider::setConnected(bool connected) {
    m_connected = connected;
    Q_EMIT changed();
}

void SignalStatusProvider::changeApplife(Qt::ApplicationState state) {
    m_appLifeState = state == Qt::ApplicationActive ? QStringLiteral("resumed") : QStringLiteral("paused");
    Q_EMIT changed();
}
