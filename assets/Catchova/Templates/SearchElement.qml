import QtQuick
import Catchova

// One entry of a tab's menu: a chip, outlined in the brand colour while chosen.
PrizesSearchElement {
    id: entry
    signal tapped()
    width: chipText.implicitWidth + 80
    height: Theme.tagTouchHeight

    Rectangle {
        anchors.centerIn: parent
        width: parent.width
        height: 96
        radius: Theme.chipRadius
        color: entry.selected ? Theme.brandTint : Theme.chipIdle
        border.width: 4
        border.color: entry.selected ? Theme.brand : Theme.chipIdleEdge
        Text {
            id: chipText
            anchors.centerIn: parent
            text: entry.caption
            textFormat: Text.PlainText
            color: entry.selected ? Theme.brand : Theme.textSoft
            font.pixelSize: Theme.detailSize
            font.bold: entry.selected
        }
    }
    // Taller than the chip: a comfortable touch target.
    MouseArea {
        anchors.fill: parent
        onClicked: entry.tapped()
    }
    Accessible.role: Accessible.Button
    Accessible.name: entry.caption
}
