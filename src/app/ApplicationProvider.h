#pragma once

#include <QList>
#include <QString>
#include <functional>

class QObject;

// The shared state registrations placed above the root view, in their fixed order. Each
// holder is created by the registry only when a screen or service first reads it.
class ApplicationProvider {
public:
    struct Registration {
        QString name;                      // the QML singleton's name
        std::function<QObject*()> lookup;  // reads the registry field
    };

    static ApplicationProvider& instance();
    const QList<Registration>& providers() const { return m_providers; }
    // Makes the holders reachable from QML, as singletons of the module "Kiosk".
    void registerAll() const;

private:
    ApplicationProvider();
    QList<Registration> m_providers;
};
