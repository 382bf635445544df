#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// The kiosk's device number: the operating system's machine id. It names the kiosk in every
// log event, at enrolment and in the heartbeat, so it is never absent: on a machine that gives
// no id the kiosk makes a random one, once, and keeps it with its preferences, so that it stays
// one device from run to run; one log event of the run says so.
class DeviceInfoFunc {
public:
    virtual ~DeviceInfoFunc() = default;
    // Never fails.
    virtual QCoro::Task<QString> getDeviceNumber();

    static inline const QString stage = QStringLiteral("Device Number");

    // The machine's own id, empty when it gives none (tests stand in a machine without one).
    std::function<QString()> machineId;

private:
    QString madeNumber();

    std::optional<QString> m_madeThisRun;  // before the preferences are loaded
    // The system's id, read once: every log event asks for it, and the machine keeps its id.
    std::optional<QString> m_systemId;
    bool m_told = false;
};
