import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// The remote-log switch: it takes effect at once, without Save.
Column {
    id: control
    property SettingsViewModel viewModel
    spacing: 8

    Text {
        text: LanguageProvider.texts.logService
        font.family: TextStyles.family
        font.pixelSize: Theme.fontLabel
        font.weight: Font.DemiBold
        color: Theme.textPrimary
    }
    Rectangle {
        width: control.width
        height: 64
        radius: 8
        color: Theme.surfaceFaint
        border.color: Theme.divider

        Text {
            objectName: "logStatusText"
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: SettingProvider.logStatus ? LanguageProvider.texts.enabled : LanguageProvider.texts.disabled
            font.family: TextStyles.family
            font.pixelSize: Theme.fontLabel
            color: Theme.textPrimary
        }
        Switch {
            objectName: "logSwitch"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            checked: SettingProvider.logStatus
            onToggled: control.viewModel.changeLogStatus(checked)
        }
    }
}
