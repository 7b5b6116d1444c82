import QtQuick
import Catchova
// The drawn looks name their parts (ids), so their background is built at once, not deferred.
// qmllint disable deferred-property-id

// One side-menu entry: its caption (set by the menu), a chevron or a trailing control. A row
// with a switch gives a screen reader the switch's state (its user makes it a check box).
TapButton {
    id: row
    property bool compact: false
    property alias trailing: trailingSlot.data
    property bool showChevron: true
    property bool isSwitch: false
    property bool switchOn: false

    width: parent ? parent.width : 0
    height: compact ? Theme.touchTarget : 150
    Accessible.checkable: row.isSwitch
    Accessible.checked: row.switchOn

    background: Rectangle {
        color: row.pressed ? Theme.sideMenuRowPressed : Theme.sideMenuBack
        Rectangle {
            x: 56
            anchors.verticalCenter: parent.verticalCenter
            width: 16; height: 16; radius: 8
            color: Theme.brand
        }
        Text {
            x: 100
            anchors.verticalCenter: parent.verticalCenter
            width: trailingSlot.x - x - 24
            text: row.text
            color: Theme.textStrong
            font.pixelSize: row.compact ? Theme.fieldSize : Theme.emphasisSize
            font.bold: true
            elide: Text.ElideRight
        }
        Item {
            id: trailingSlot
            x: row.width - width - 48
            width: row.showChevron ? 40 : childrenRect.width
            height: parent.height
        }
        Text {
            visible: row.showChevron
            anchors.centerIn: trailingSlot
            text: "›"
            color: Theme.sideMenuChevron
            font.pixelSize: Theme.headlineSize
            font.bold: true
        }
        Rectangle {
            anchors.bottom: parent.bottom
            x: 56
            width: parent.width - 56
            height: 3
            color: Theme.sideMenuDivider
        }
    }
}
