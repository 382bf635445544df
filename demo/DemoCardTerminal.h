#pragma once

#include "IngenicoBridgeDouble.h"

#include <QObject>

// The demo's card terminal: the card bridge on 127.0.0.1 that takes the kiosk's sale and,
// after answerDelayMs (the customer presenting a card), approves it, unless the amount's
// cents are 13 (12.13, 1.13, ...), which it declines. A payment frame it cannot read is
// declined as well.
class DemoCardTerminal : public QObject {
    Q_OBJECT
public:
    explicit DemoCardTerminal(QObject* parent = nullptr);

    bool listen() { return m_bridge.listen(); }
    quint16 port() const { return m_bridge.port(); }
    QString host() const { return m_bridge.host(); }

    // The rule: false when the amount's cents are 13.
    static bool approves(double amount);

    int answerDelayMs = 2500;
    // Drops the record of the bridge's connections once all are closed.
    bool forgetClosedConnections() { return m_bridge.forgetClosedConnections(); }

Q_SIGNALS:
    // The answer went out on the sale's connection.
    void saleAnswered(double amount, bool approved);

private:
    void onPayment(int connection);

    IngenicoBridgeDouble m_bridge;
};
