import QtQuick
import Catchova

// The round × at a card's corner: a white-edged disc with the cross as a glyph or as two
// drawn bars. Its name for a screen reader is the tables' "close" unless told otherwise.
TapButton {
    id: button
    property color buttonColor: Theme.brandDeep
    // Two drawn bars instead of the glyph.
    property bool drawnCross: false

    width: Theme.closeButtonSize
    height: Theme.closeButtonSize
    ringRadius: width / 2
    text: UiText.table.dialog_close

    background: Rectangle {
        radius: width / 2
        color: button.buttonColor
        border.color: Theme.surface
        border.width: 6
        Text {
            visible: !button.drawnCross
            anchors.centerIn: parent
            text: "✕"
            color: Theme.textOnBrand
            font.pixelSize: Theme.closeGlyphSize
            font.bold: true
        }
        Rectangle { visible: button.drawnCross; anchors.centerIn: parent; width: parent.width * 0.5; height: 10; radius: 5; rotation: 45; color: Theme.textOnBrand }
        Rectangle { visible: button.drawnCross; anchors.centerIn: parent; width: parent.width * 0.5; height: 10; radius: 5; rotation: -45; color: Theme.textOnBrand }
    }
}
