import QtQuick
import Catchova
// The drawn looks name their parts (ids), so their background is built at once, not deferred.
// qmllint disable deferred-property-id

// The contact button: a round speech bubble with a question mark; it opens the selected
// booth's inquiry page (in the footer, or on its own on the play screen).
ContactButton {
    id: root
    width: Theme.touchTarget
    height: Theme.touchTarget

    TapButton {
        id: area
        anchors.fill: parent
        text: UiText.table.side_menu_inquiry
        ringRadius: width / 2
        onClicked: root.onClicked()
        background: Item {
            // The bubble's tail, under the bubble.
            Rectangle {
                x: root.width * 0.16
                y: root.height * 0.72
                width: root.width * 0.2
                height: width
                rotation: 45
                color: bubble.color
            }
            Rectangle {
                id: bubble
                anchors.fill: parent
                radius: width / 2
                color: area.pressed ? Theme.brandPressed : Theme.brand
                border.width: 6
                border.color: Theme.surface
            }
            Text {
                anchors.centerIn: parent
                anchors.verticalCenterOffset: -2
                text: "?"
                color: Theme.textOnBrand
                font.pixelSize: Theme.headlineSize
                font.bold: true
            }
        }
    }
}
