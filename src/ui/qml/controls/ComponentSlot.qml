import QtQuick

// One object of a component, placed and sized as a Loader places it. A Loader of Qt 6.4
// refuses a component declared in a file that binds its components to itself; a repeater's
// delegate model makes it.
Item {
    id: slot
    property Component sourceComponent
    property bool active: true
    property Item item: null
    implicitWidth: item ? item.implicitWidth : 0
    implicitHeight: item ? item.implicitHeight : 0

    Repeater {
        model: slot.active && slot.sourceComponent ? 1 : 0
        delegate: slot.sourceComponent
        onItemAdded: (index, made) => slot.item = made
        onItemRemoved: (index, made) => { if (slot.item === made) slot.item = null }
    }
}
