import QtQuick
import QtQuick.Templates as T
import Catchova

// A dialog button: rounded, brand colour or white with a black outline. A real button, so Tab
// reaches it, Space and Enter press it and a screen reader can; the drawn pill is its background.
T.AbstractButton {
    id: button
    property color buttonColor: "white"
    property color textColor: "black"
    property int outlineWidth: 0
    property int buttonIndex: -1

    implicitWidth: 760
    implicitHeight: 150
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: button.clicked()
    // Out of a screen reader's reach while it cannot be used (behind a dialog or the open menu):
    // the reader on the desktop does not hear a disabled state.
    Accessible.ignored: !button.enabled
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    background: Rectangle {
        radius: height / 2
        color: button.down ? Qt.darker(button.buttonColor, 1.08) : button.buttonColor
        border.width: button.outlineWidth
        border.color: "black"
        FocusRing { shown: button.visualFocus; cornerRadius: button.height / 2 }
    }
    contentItem: Text {
        leftPadding: 40
        rightPadding: 40
        text: button.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: button.textColor
        font.pixelSize: Theme.buttonTextSize
        font.bold: true
        elide: Text.ElideRight
    }
}
