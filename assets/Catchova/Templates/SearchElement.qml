import QtQuick
import Catchova
// The drawn looks name their parts (ids), so their background is built at once, not deferred.
// qmllint disable deferred-property-id

// One entry of a tab's menu: a chip, outlined in the brand colour while chosen.
PrizesSearchElement {
    id: entry
    signal tapped()
    width: chipText.implicitWidth + 80
    height: Theme.tagTouchHeight

    // Taller than the chip: a comfortable touch target.
    TapButton {
        id: chip
        anchors.fill: parent
        text: entry.caption
        nameFromData: true
        ringRadius: Theme.chipRadius
        ringInsetY: (height - 96) / 2
        Accessible.checkable: true
        Accessible.checked: entry.selected
        onClicked: entry.tapped()
        background: Item {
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
        }
    }
}
