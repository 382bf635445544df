/*
 * Counts taps up to four and opens the PIN dialog on the next one, then starts again from zero.
 */
#include "ui/SettingsButtonModel.h"

#include "core/Detached.h"
#include "core/GVariables.h"
#include "ui/DialogService.h"

#include <QTimer>

void SettingsButtonModel::tap() {
    // Four taps have left 4 here.
    if (m_count >= 4) {
        detached(GVariables::dialogService().showPinScreenDialog(false), QStringLiteral("Pin Screen"));
        m_count = 0;
    } else {
        ++m_count;
    }
    Q_EMIT changed();
    QTimer::singleShot(resetMs, this, &SettingsButtonModel::resetCount);
}

void SettingsButtonModel::resetCount() {
    m_count = 0;
    Q_EMIT changed();
}
