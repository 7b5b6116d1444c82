import QtQuick
import QtQuick.Templates as T
import Catchova

// A sign-in button: a pill with the provider's colour and a drawn badge at its left. A real
// button (Tab, Space, Enter, a screen reader's press); the pill is its background.
T.AbstractButton {
    id: button
    property color buttonColor: Theme.surface
    property color textColor: Theme.textStrong
    property color badgeColor: textColor
    property string badge: ""
    // Drawn logos for providers whose mark is a shape, not a letter.
    property bool appleLogo: false
    property bool outlined: false

    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: button.clicked()
    // Out of a screen reader's reach while it cannot be used (behind a dialog or the open menu):
    // the reader on the desktop does not hear a disabled state.
    Accessible.ignored: !button.enabled
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()
    implicitWidth: 900
    implicitHeight: 160
    scale: button.down ? 0.97 : 1.0
    Behavior on scale { NumberAnimation { duration: 80 } }

    background: Rectangle {
        radius: height / 2
        color: button.down ? Qt.darker(button.buttonColor, 1.1) : button.buttonColor
        border.width: button.outlined ? 4 : 0
        border.color: Theme.textStrong
        FocusRing { shown: button.visualFocus; cornerRadius: button.height / 2 }

        Rectangle {
            visible: button.badge !== ""
            anchors.left: parent.left
            anchors.leftMargin: 34
            anchors.verticalCenter: parent.verticalCenter
            width: 96; height: 96; radius: 48
            color: button.badgeColor
            Text {
                anchors.centerIn: parent
                text: button.badge
                color: button.buttonColor
                font.pixelSize: Theme.buttonTextSize
                font.bold: true
            }
        }
        // An apple: two round halves, a bite out of the right, a leaf on top.
        Item {
            objectName: "appleLogo"
            visible: button.appleLogo
            anchors.left: parent.left
            anchors.leftMargin: 46
            anchors.verticalCenter: parent.verticalCenter
            width: 76; height: 88
            Rectangle { x: 4; y: 22; width: 40; height: 62; radius: 20; color: button.textColor }
            Rectangle { x: 30; y: 22; width: 40; height: 62; radius: 20; color: button.textColor }
            Rectangle { x: 14; y: 16; width: 48; height: 40; radius: 20; color: button.textColor }
            Rectangle { x: 58; y: 34; width: 26; height: 26; radius: 13; color: button.buttonColor }
            Rectangle { x: 34; y: 0; width: 16; height: 26; radius: 8; rotation: 35; color: button.textColor }
        }
    }
    contentItem: Text {
        // One size for every button of the menu (a fitted size made some labels smaller than
        // their neighbours); a long label takes two lines.
        leftPadding: button.badge !== "" || button.appleLogo ? 150 : 50
        rightPadding: button.badge !== "" || button.appleLogo ? 70 : 50
        text: button.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: button.textColor
        font.pixelSize: Theme.buttonTextSize
        font.bold: true
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        lineHeight: 0.9
        elide: Text.ElideRight
    }
}
