import QtQuick
import Catchova
// The drawn looks name their parts (ids), so their background is built at once, not deferred.
// qmllint disable deferred-property-id

// One tag button: a pill as wide as its caption (between the minimum and the maximum size),
// with a touch area taller than the pill.
TapButton {
    id: tag
    property string caption
    property real minimumSize: Theme.tagMinimumWidth
    property real maxSize: Theme.tagMaximumWidth
    property real space: 40
    property bool accent: false

    readonly property real wanted: label.implicitWidth + 2 * space
    width: Math.max(minimumSize, maxSize > 0 ? Math.min(wanted, maxSize) : wanted)
    height: Theme.tagTouchHeight
    text: tag.caption
    nameFromData: true
    ringRadius: Theme.tagHeight / 2
    ringInsetY: (height - Theme.tagHeight) / 2

    background: Item {
        Rectangle {
            anchors.centerIn: parent
            width: parent.width
            height: Theme.tagHeight
            radius: height / 2
            color: tag.accent ? (tag.pressed ? Theme.brandPressed : Theme.detailTagBack) : (tag.pressed ? Theme.tagPressed : Theme.tagBack)
            border.width: tag.accent ? 0 : 4
            border.color: Theme.tagEdge
            Text {
                id: label
                anchors.centerIn: parent
                width: parent.width - 2 * tag.space
                horizontalAlignment: Text.AlignHCenter
                text: tag.caption
                textFormat: Text.PlainText
                color: tag.accent ? Theme.textOnBrand : Theme.tagText
                font.pixelSize: Theme.tagTextSize
                font.bold: true
                elide: Text.ElideRight
            }
        }
    }
}
