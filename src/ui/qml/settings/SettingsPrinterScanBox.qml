import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// The USB printer box: the printers found by scanning in a drop-down (the chosen one, else
// the first found, else the scan hint) and the scan button, a spinner while a scan runs. It
// shows only for a device record that prints receipts on a USB printer; a failed read of the
// record shows its text instead.
Item {
    id: box
    property SettingsViewModel viewModel
    implicitHeight: viewModel.printerBoxVisible ? content.implicitHeight : failure.implicitHeight

    Text {
        id: failure
        objectName: "printerBoxError"
        visible: box.viewModel.printerBoxError.length > 0
        width: box.width
        text: box.viewModel.printerBoxError
        font.family: TextStyles.family
        font.pixelSize: Theme.fontSmall
        color: Theme.red
        wrapMode: Text.Wrap
    }
    Column {
        id: content
        objectName: "printerBox"
        visible: box.viewModel.printerBoxVisible
        width: box.width
        spacing: 8

        Text {
            text: LanguageProvider.texts.printerDeviceUsb
            font.family: TextStyles.family
            font.pixelSize: Theme.fontLabel
            font.weight: Font.DemiBold
            color: Theme.textPrimary
        }
        Row {
            width: parent.width
            spacing: 12

            ComboBox {
                objectName: "printerDropDown"
                width: parent.width - scanSlot.width - parent.spacing
                height: 56
                model: box.viewModel.printerNames
                currentIndex: box.viewModel.shownPrinterIndex
                displayText: box.viewModel.shownPrinterName.length > 0 ? box.viewModel.shownPrinterName
                                                                       : LanguageProvider.texts.scanPrinters
                font.family: TextStyles.family
                font.pixelSize: Theme.fontBody
                onActivated: (index) => box.viewModel.choosePrinter(index)
            }
            Item {
                id: scanSlot
                width: 110
                height: 56

                CustomButton {
                    objectName: "scanButton"
                    visible: !SettingProvider.printerScanning
                    anchors.fill: parent
                    backgroundColor: Theme.green
                    text: LanguageProvider.texts.scan
                    onPressed: box.viewModel.scanPrinters()
                }
                BusyIndicator {
                    objectName: "scanSpinner"
                    visible: SettingProvider.printerScanning
                    running: visible
                    anchors.centerIn: parent
                    width: 40
                    height: 40
                }
            }
        }
    }
}
