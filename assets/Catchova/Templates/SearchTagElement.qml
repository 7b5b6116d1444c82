import QtQuick
import Catchova

// One tag button: a pill as wide as its caption (between the minimum and the maximum size),
// with a touch area taller than the pill.
Item {
    id: tag
    property string caption
    property real minimumSize: Theme.tagMinimumWidth
    property real maxSize: Theme.tagMaximumWidth
    property real space: 40
    property bool accent: false
    signal clicked()

    readonly property real wanted: label.implicitWidth + 2 * space
    width: Math.max(minimumSize, maxSize > 0 ? Math.min(wanted, maxSize) : wanted)
    height: Theme.tagTouchHeight

    Rectangle {
        anchors.centerIn: parent
        width: parent.width
        height: Theme.tagHeight
        radius: height / 2
        color: tag.accent ? (area.pressed ? Theme.brandPressed : Theme.detailTagBack) : (area.pressed ? Theme.tagPressed : Theme.tagBack)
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
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: tag.clicked()
    }
    Accessible.role: Accessible.Button
    Accessible.name: tag.caption
}
