#pragma once

#include <QObject>
#include <QString>

// The hub connection flag and the application's lifecycle state.
class SignalStatusProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(QString appLifeState READ appLifeState NOTIFY changed)

public:
    using QObject::QObject;

    bool connected() const { return m_connected; }
    QString appLifeState() const { return m_appLifeState; }

    void setConnected(bool connected);
    // "resumed" for an active application, "paused" for every other state.
    void changeApplife(Qt::ApplicationState state);

Q_SIGNALS:
    void changed();

private:
    bool m_connected = false;
    QString m_appLifeState = QStringLiteral("resumed");
};
