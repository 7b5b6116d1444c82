import QtQuick
import Catchova

// The contact button: a round speech bubble with a question mark; it opens the selected
// booth's inquiry page (in the footer, or on its own on the play screen).
ContactButton {
    id: root
    width: Theme.touchTarget
    height: Theme.touchTarget
    Accessible.role: Accessible.Button
    Accessible.name: UiText.table.side_menu_inquiry

    Rectangle {
        id: bubble
        anchors.fill: parent
        radius: width / 2
        color: area.pressed ? Theme.brandPressed : Theme.brand
        border.width: 6
        border.color: Theme.surface
    }
    // The bubble's tail.
    Rectangle {
        x: root.width * 0.16
        y: root.height * 0.72
        width: root.width * 0.2
        height: width
        rotation: 45
        color: bubble.color
        z: -1
    }
    Text {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -2
        text: "?"
        color: Theme.textOnBrand
        font.pixelSize: Theme.headlineSize
        font.bold: true
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: root.onClicked()
    }
}
