import QtQuick
import Catchova

// One side-menu entry: its caption (set by the menu), a chevron or a trailing control.
Rectangle {
    id: row
    property string text
    property bool compact: false
    property alias trailing: trailingSlot.data
    property bool showChevron: true
    signal clicked()

    width: parent ? parent.width : 0
    height: compact ? Theme.touchTarget : 150
    color: area.pressed ? Theme.sideMenuRowPressed : Theme.sideMenuBack
    Accessible.role: Accessible.Button
    Accessible.name: row.text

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
    MouseArea { id: area; anchors.fill: parent; onClicked: row.clicked() }
}
