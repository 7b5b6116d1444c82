import QtQuick
import Catchova

// Scoop, then drop. Portrait: the bottom third; landscape: one button per side.
SweetLandController {
    id: root
    armScoopButton: scoop
    armDropButton: drop
    readonly property bool landscape: width > height
    readonly property real rowY: landscape ? height * 0.62 - Theme.craneButtonSize / 2 : height * 5 / 6 - Theme.craneButtonSize / 2

    CraneCountdown {
        objectName: "sweetCountdown"
        text: root.countdownText
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.landscape ? Theme.craneMargin : root.height * 2 / 3 - height - 10
    }
    CraneButtonFace {
        id: scoop
        objectName: "sweetScoop"
        accessibleName: UiText.table.crane_scoop
        x: root.landscape ? Theme.craneMargin : root.width * 0.3 - width / 2
        y: root.rowY
    }
    CraneButtonFace {
        id: drop
        objectName: "sweetDrop"
        accessibleName: UiText.table.crane_drop
        x: root.landscape ? root.width - width - Theme.craneMargin : root.width * 0.7 - width / 2
        y: root.rowY
    }
}
