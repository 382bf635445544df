#pragma once

#include <QObject>

// The settings state: the settings and device records, orientation, choices and the flags
// that tie the screens and services together.
class SettingProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool landscape READ isLandscape NOTIFY changed)

public:
    enum class Orientation { Portrait, Landscape };
    Q_ENUM(Orientation)

    using QObject::QObject;

    Orientation orientation() const { return m_orientation; }
    bool isLandscape() const { return m_orientation == Orientation::Landscape; }
    // Notifies only when the orientation changed.
    void setOrientation(Orientation orientation);

Q_SIGNALS:
    void changed();

private:
    Orientation m_orientation = Orientation::Landscape;
};
