import QtQuick
import Catchova

// Three steps: across, left arm, right arm. Portrait: one row in the bottom third;
// landscape: across on the left, the arms on the right.
TripleController {
    id: root
    horizontalButton: across
    leftArmButton: leftArm
    rightArmButton: rightArm
    readonly property bool landscape: width > height
    readonly property real rowY: landscape ? height * 0.62 - Theme.craneButtonSize / 2 : height * 5 / 6 - Theme.craneButtonSize / 2
    readonly property real gap: 40

    CraneButtonFace {
        id: across
        objectName: "tripleAcross"
        accessibleName: UiText.table.crane_move_right
        releasedSprite: "right:released"
        pressedSprite: "right:pressed"
        x: root.landscape ? Theme.craneMargin : root.width * 0.2 - width / 2
        y: root.rowY
    }
    CraneButtonFace {
        id: leftArm
        objectName: "tripleLeftArm"
        accessibleName: UiText.table.crane_open_left_arm
        releasedSprite: "armLeft:released"
        pressedSprite: "armLeft:pressed"
        x: root.landscape ? rightArm.x - width - root.gap : root.width * 0.5 - width / 2
        y: root.rowY
    }
    CraneButtonFace {
        id: rightArm
        objectName: "tripleRightArm"
        accessibleName: UiText.table.crane_open_right_arm
        releasedSprite: "armRight:released"
        pressedSprite: "armRight:pressed"
        x: root.landscape ? root.width - width - Theme.craneMargin : root.width * 0.8 - width / 2
        y: root.rowY
    }
    // Seconds left, while the booth sends them.
    CraneCountdown {
        objectName: "tripleCountdown"
        visible: root.countdownText !== ""
        text: root.countdownText
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.landscape ? Theme.craneMargin : root.rowY - height - 24
    }
}
