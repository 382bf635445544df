import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// One form field: its label inside the box, the text in 18-point type (dots when hidden), and
// under the box the message its last check left. Digits-only fields ask for the numeric
// keyboard, and the field's holder keeps only the digits of what is typed or pasted (a
// validator would refuse a paste whole); read-only fields take no typing.
Column {
    id: box
    property string name
    property SettingsFormField field
    objectName: "settingsField_" + name
    spacing: 4

    Rectangle {
        width: box.width
        height: 72
        radius: 6
        color: box.field.readOnly ? Theme.surfaceFaint : "white"
        border.width: input.activeFocus ? 2 : 1
        border.color: box.field.errorText.length > 0 ? Theme.red : (input.activeFocus ? Theme.darkBlue : Theme.border)

        Text {
            objectName: "settingsLabel_" + box.name
            x: 14
            y: 8
            width: parent.width - 28
            text: box.field.label
            font.family: TextStyles.family
            font.pixelSize: Theme.fontTiny
            color: Theme.textHint
            elide: Text.ElideRight
        }
        TextField {
            id: input
            objectName: "settingsInput_" + box.name
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            height: 44
            text: box.field.text
            onTextEdited: box.field.text = text
            echoMode: box.field.hidden ? TextInput.Password : TextInput.Normal
            readOnly: box.field.readOnly
            inputMethodHints: box.field.digitsOnly ? Qt.ImhDigitsOnly : Qt.ImhNone
            font.family: TextStyles.family
            font.pixelSize: Theme.fontLabel
            color: Theme.textPrimary
            background: null
        }
    }
    Text {
        objectName: "settingsError_" + box.name
        visible: text.length > 0
        width: box.width
        text: box.field.errorText
        font.family: TextStyles.family
        font.pixelSize: Theme.fontSmall
        color: Theme.red
        wrapMode: Text.Wrap
    }
}
