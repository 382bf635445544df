/*
 * Answers with the machine's id or, when that is empty, with a number the kiosk made itself.
 * madeNumber() prefers the number kept in the preferences, then the one made in this run, which it
 * stores as soon as the preferences are loaded.
 */
#include "platform/DeviceInfoFunc.h"

#include "core/Detached.h"
#include "core/GVariables.h"
#include "core/LogService.h"
#include "core/SPService.h"
#include "platform/MachineId.h"

#include <QUuid>
#include <utility>

namespace {

QCoro::Task<void> tell(QString description) {
    co_await GVariables::logService().sendLog(LogModel{DeviceInfoFunc::stage, std::move(description)});
}

}  // namespace

QCoro::Task<QString> DeviceInfoFunc::getDeviceNumber() {
    // An injected machineId keeps the system from being read; otherwise m_systemId is filled here,
    // before it is dereferenced below.
    if (!machineId && !m_systemId) m_systemId = MachineId::read();
    const QString id = machineId ? machineId() : *m_systemId;
    if (!id.isEmpty()) co_return id;
    co_return madeNumber();
}

QString DeviceInfoFunc::madeNumber() {
    SPService& prefs = GVariables::spService();
    const bool loaded = prefs.isLoaded();
    if (const std::optional<QString> kept = loaded ? prefs.getMadeDeviceNumber() : std::nullopt) {
        // The flag is set before the event is sent: the event itself asks for the device number
        // and would otherwise set off another one.
        if (!std::exchange(m_told, true))
            detached(tell(QStringLiteral("The machine gives no id of its own; the kiosk goes by the device number it made for "
                                         "itself earlier and keeps with its preferences")),
                     stage);
        return *kept;
    }
    // Made once, so calls before and after loading get the same number. If storing fails, the next
    // call tries again with it.
    if (!m_madeThisRun) m_madeThisRun = QUuid::createUuid().toString(QUuid::Id128);
    // Until the preferences are loaded the number is the run's own; the first use after keeps it.
    if (!loaded) return *m_madeThisRun;
    const bool kept = prefs.setMadeDeviceNumber(*m_madeThisRun);
    if (!std::exchange(m_told, true))
        detached(tell(kept ? QStringLiteral("The machine gives no id of its own; the kiosk made itself a device number and keeps it "
                                            "with its preferences")
                           : QStringLiteral("The machine gives no id of its own; the kiosk made itself a device number for this run, "
                                            "but its preferences did not take it")),
                 stage);
    return *m_madeThisRun;
}
