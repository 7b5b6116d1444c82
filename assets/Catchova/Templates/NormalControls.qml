import QtQuick
import Catchova

// Two steps: across, then back. Portrait: the bottom third; landscape: one button per side.
NormalController {
    id: root
    verticalButton: across
    topButton: back
    readonly property bool landscape: width > height
    readonly property real rowY: landscape ? height * 0.62 - Theme.craneButtonSize / 2 : height * 5 / 6 - Theme.craneButtonSize / 2

    CraneButtonFace {
        id: across
        objectName: "normalAcross"
        accessibleName: glyph === "left" ? UiText.table.crane_move_left : UiText.table.crane_move_right
        x: root.landscape ? Theme.craneMargin : root.width * 0.3 - width / 2
        y: root.rowY
    }
    CraneButtonFace {
        id: back
        objectName: "normalBack"
        accessibleName: UiText.table.crane_move_back
        releasedSprite: "up:released"
        pressedSprite: "up:pressed"
        x: root.landscape ? root.width - width - Theme.craneMargin : root.width * 0.7 - width / 2
        y: root.rowY
    }
    // Seconds left, while the booth sends them.
    CraneCountdown {
        objectName: "normalCountdown"
        visible: root.countdownText !== ""
        text: root.countdownText
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.landscape ? Theme.craneMargin : root.rowY - height - 24
    }
}
