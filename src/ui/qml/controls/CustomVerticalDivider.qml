import QtQuick
import Kiosk

// A thin grey vertical line between boxes.
Item {
    implicitWidth: 17
    implicitHeight: Metrics.shortest(0.05)
    Rectangle { anchors.centerIn: parent; width: 1; height: parent.height; color: Theme.border }
}
