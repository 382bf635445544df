import QtQuick
import Kiosk

Rectangle {
    height: 1
    color: Theme.hairline
}
