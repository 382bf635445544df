import QtQuick

Rectangle {
    height: 1
    color: "#e1e1e1"
}
