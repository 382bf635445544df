import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// The count drop-down: 1 .. the tag's maxQuantity; choosing n sets the tag's count to n.
ComboBox {
    id: drop
    objectName: "tagCountDropDown"
    property ProductDetailDialogModel detail
    property int group: 0
    property int tagIndex: 0
    property var items: []
    property int shownIndex: -1
    height: 40
    model: items
    currentIndex: shownIndex
    font.pixelSize: Theme.fontBody
    onActivated: (index) => detail.chooseTagCount(group, tagIndex, index + 1)
}
