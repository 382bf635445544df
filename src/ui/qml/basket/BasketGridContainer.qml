import QtQuick
import Kiosk

// One row of the basket's columns (product, quantity, line total, actions) with the divider
// below it: the header row (which also has one above it) or a line row.
Column {
    id: row
    property var basket
    property bool header: false
    property int lineIndex: -1
    property var line: ({})
    readonly property var sizes: basket.sizes

    Rectangle { visible: row.header; width: cells.width; height: 1; color: Theme.divider }

    Row {
        id: cells
        height: row.header ? 48 : Math.max(product.implicitHeight, 60) + 16

        Item {
            width: row.sizes.productColumn
            height: parent.height
            BasketProductTitleWidget {
                id: product
                visible: !row.header
                anchors.verticalCenter: parent.verticalCenter
                x: 8
                line: row.line
                pictureSide: row.sizes.picture
                textWidth: row.sizes.nameColumn
            }
        }
        Item {
            width: row.sizes.quantityColumn
            height: parent.height
            Text {
                visible: row.header
                anchors.centerIn: parent
                width: parent.width
                text: LanguageProvider.texts.quantity
                font.pixelSize: Theme.fontLabel; font.bold: true
                horizontalAlignment: Text.AlignHCenter
                fontSizeMode: Text.HorizontalFit; minimumPixelSize: 10
            }
            BasketQuantityWidget {
                visible: !row.header
                anchors.centerIn: parent
                quantityText: row.line.quantityText || ""
                onMinus: row.basket.lines.decrease(row.lineIndex)
                onPlus: row.basket.lines.increase(row.lineIndex)
            }
        }
        Item {
            width: row.sizes.totalColumn
            height: parent.height
            Text {
                objectName: row.header ? "" : "lineTotal"
                anchors.centerIn: parent
                width: parent.width
                text: row.header ? LanguageProvider.texts.totalAmount : (row.line.totalText || "")
                color: row.header ? "black" : Theme.alarm
                font.pixelSize: row.header ? Theme.fontLabel : Theme.fontLarge; font.bold: true
                horizontalAlignment: Text.AlignHCenter
                fontSizeMode: Text.HorizontalFit; minimumPixelSize: 10
            }
        }
        // The header keeps the column, empty, so that its dividers span the line rows' columns.
        Item {
            width: row.sizes.actionsColumn
            height: parent.height
            Row {
                visible: !row.header
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                Image {
                    objectName: "lineEdit"
                    width: 40; height: 40
                    source: "qrc:/assets/icons/basket/edit.svg"
                    MouseArea { anchors.fill: parent; onClicked: row.basket.lines.edit(row.lineIndex) }
                }
                Image {
                    objectName: "lineDelete"
                    width: 40; height: 40
                    source: "qrc:/assets/icons/basket/delete.svg"
                    MouseArea { anchors.fill: parent; onClicked: row.basket.lines.remove(row.lineIndex) }
                }
            }
        }
    }

    Rectangle { width: cells.width; height: 1; color: Theme.divider }
}
