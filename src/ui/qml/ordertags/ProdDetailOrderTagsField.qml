pragma ComponentBehavior: Bound
import QtQuick
import Kiosk

// The order tag sections in the portrait or the landscape layout.
ComponentSlot {
    id: field
    property ProductDetailDialogModel detail
    property bool portrait: true
    width: parent ? parent.width : 0
    height: item ? item.implicitHeight : 0
    sourceComponent: portrait ? portraitLayout : landscapeLayout

    Component {
        id: portraitLayout
        ProdDetailOrderTagsPortrait { width: field.width; detail: field.detail }
    }
    Component {
        id: landscapeLayout
        ProdDetailOrderTagsLandscape { width: field.width; detail: field.detail }
    }
}
