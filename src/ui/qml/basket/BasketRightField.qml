import QtQuick
import QtQuick.Layouts
import Kiosk

// The landscape side column: the three boxes, the totals (with the tax when the settings
// show it) and the back and Pay buttons. Where the sheet is too low for all of it, the gaps
// and then the buttons give way, so that Pay always stays on the screen.
Item {
    id: side
    objectName: "basketRightField"
    property var basket

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 0

        Item { Layout.fillHeight: true; Layout.preferredHeight: side.basket.sizes.sideGap; Layout.maximumHeight: side.basket.sizes.sideGap; Layout.minimumHeight: 8 }
        BasketInfoBoxes {
            Layout.fillWidth: true
            vertical: true
            compact: true
            basket: side.basket
            Layout.minimumHeight: implicitHeight
        }
        Item { Layout.fillHeight: true; Layout.preferredHeight: 8; Layout.minimumHeight: 8 }
        BasketPaymentDetailtText {
            objectName: "totalsTotal"
            Layout.fillWidth: true
            label: LanguageProvider.texts.totalAmount
            amount: side.basket.totalText
            light: true
            fontSize: side.basket.totalsFontSize
            Layout.minimumHeight: implicitHeight
        }
        BasketPaymentDetailtText {
            objectName: "totalsTax"
            visible: side.basket.showTax
            Layout.fillWidth: true
            label: LanguageProvider.texts.tax
            amount: side.basket.taxText
            light: true
            fontSize: side.basket.totalsFontSize
            Layout.minimumHeight: implicitHeight
        }
        BasketPaymentDetailtText {
            objectName: "totalsGrandTotal"
            Layout.fillWidth: true
            label: LanguageProvider.texts.grandTotal
            amount: side.basket.grandTotalText
            bold: true
            fontSize: side.basket.totalsFontSize
            Layout.minimumHeight: implicitHeight
        }
        Item { Layout.fillHeight: true; Layout.preferredHeight: 8; Layout.minimumHeight: 8 }
        CustomButton {
            objectName: "backButton"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: side.basket.sizes.sideButton
            Layout.maximumHeight: side.basket.sizes.sideButton
            Layout.minimumHeight: 48
            backgroundColor: Theme.red
            text: LanguageProvider.texts.backToProductList
            onPressed: side.basket.back()
        }
        Item { Layout.preferredHeight: 10 }
        CustomButton {
            objectName: "payButton"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: side.basket.sizes.sideButton
            Layout.maximumHeight: side.basket.sizes.sideButton
            Layout.minimumHeight: 48
            backgroundColor: Theme.green
            text: LanguageProvider.texts.pay
            onPressed: side.basket.landscapePayPressed()
        }
        Item { Layout.preferredHeight: 10 }
    }
}
