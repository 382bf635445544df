import QtQuick
import Kiosk

// The buttons in two rows, each 22 % of the screen width wide; the second row begins with the
// application's title and version.
Column {
    id: bottom
    property SettingsViewModel viewModel
    property bool firstSetup: false
    readonly property real buttonWidth: Metrics.width * 0.22
    readonly property real gap: Math.max(0, (width - buttonWidth * 4) / 3)
    spacing: 20

    Row {
        spacing: bottom.gap
        CustomButton {
            objectName: "clearLocalDataButton"
            buttonWidth: bottom.buttonWidth
            buttonHeight: 60
            backgroundColor: Theme.grey
            text: LanguageProvider.texts.clearLocalData
        }
        CustomButton {
            objectName: "downloadSettingsButton"
            buttonWidth: bottom.buttonWidth
            buttonHeight: 60
            backgroundColor: Theme.grey
            text: LanguageProvider.texts.downloadSettings
            onPressed: bottom.viewModel.downloadSettings()
        }
        CustomButton {
            objectName: "demoMenuButton"
            buttonWidth: bottom.buttonWidth
            buttonHeight: 60
            backgroundColor: Theme.grey
            text: LanguageProvider.texts.demoMenu
            onPressed: bottom.viewModel.setDemoInfo()
        }
        CustomButton {
            objectName: "saveButton"
            buttonWidth: bottom.buttonWidth
            buttonHeight: 60
            backgroundColor: Theme.green
            text: LanguageProvider.texts.save
            onPressed: bottom.viewModel.save()
        }
    }
    Row {
        spacing: bottom.gap
        Column {
            width: bottom.buttonWidth * 2 + bottom.gap
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                objectName: "appTitle"
                width: parent.width
                text: LanguageProvider.texts.velmoPOSKioskApp
                font.family: TextStyles.family
                font.pixelSize: Theme.fontLabel
                color: Theme.textPrimary
                elide: Text.ElideRight
            }
            Text {
                objectName: "appVersion"
                width: parent.width
                text: bottom.viewModel.versionLine
                font.family: TextStyles.family
                font.pixelSize: Theme.fontLabel
                color: Theme.textPrimary
            }
        }
        CustomButton {
            objectName: "checkUpdatesButton"
            buttonWidth: bottom.buttonWidth
            buttonHeight: 70
            backgroundColor: Theme.grey
            text: LanguageProvider.texts.checkUpdates
            onPressed: bottom.viewModel.checkUpdates()
        }
        CustomButton {
            objectName: "closeAppButton"
            buttonWidth: bottom.buttonWidth
            buttonHeight: 70
            backgroundColor: Theme.red
            text: LanguageProvider.texts.closeApp
            onPressed: bottom.viewModel.closeApp(bottom.firstSetup)
        }
    }
}
