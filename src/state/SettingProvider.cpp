#include "state/SettingProvider.h"

void SettingProvider::setOrientation(Orientation orientation) {
    if (m_orientation == orientation) return;
    m_orientation = orientation;
    Q_EMIT changed();
}
