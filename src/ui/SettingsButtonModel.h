#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The hidden staff button on the kiosk logo: the fifth of five taps that all fall within one
// second of the first opens the staff PIN pad. Every tap forgets the count one second after
// it, so the first tap's reset ends any slower series.
class SettingsButtonModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY changed)

public:
    using QObject::QObject;

    int count() const { return m_count; }
    Q_INVOKABLE void tap();
    // The reset that each tap schedules.
    void resetCount();

    int resetMs = 1000;

Q_SIGNALS:
    void changed();

private:
    int m_count = 0;
};
