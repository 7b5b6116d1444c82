pragma ComponentBehavior: Bound
import QtQuick
import Catchova

// A lever dragged like a joystick and the drop button. The lever shows the pressed picture of
// the direction it sends; its knob follows the finger inside the base.
LeverController {
    id: root
    armMove: lever
    armDown: drop
    readonly property bool landscape: width > height
    readonly property real centreY: landscape ? height * 0.62 : height * 5 / 6

    CraneCountdown {
        objectName: "leverCountdown"
        text: root.countdownText
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.landscape ? Theme.craneMargin : root.height * 2 / 3 - height - 10
    }

    CraneButton {
        id: lever
        objectName: "leverStick"
        width: Theme.craneLeverSize
        height: Theme.craneLeverSize
        x: root.landscape ? Theme.craneMargin : root.width * 0.32 - width / 2
        y: root.centreY - height / 2
        readonly property string direction: sprite.split(":")[1] || ""
        readonly property real reach: (width - Theme.craneKnobSize) / 2
        readonly property real dx: touching ? touchPosition.x - width / 2 : 0
        readonly property real dy: touching ? touchPosition.y - height / 2 : 0
        readonly property real dist: Math.sqrt(dx * dx + dy * dy)
        readonly property real clamp: dist > reach ? reach / dist : 1

        Accessible.role: Accessible.Button
        Accessible.name: UiText.table.crane_lever
        Accessible.pressed: isPressed
        // A reader pushes the lever with the scroll actions (each holds until the next); its
        // press pushes it forward.
        Accessible.onPressAction: ToggleHold(Qt.point(0.5, 0.1))
        Accessible.onScrollUpAction: ToggleHold(Qt.point(0.5, 0.1))
        Accessible.onScrollDownAction: ToggleHold(Qt.point(0.5, 0.9))
        Accessible.onScrollLeftAction: ToggleHold(Qt.point(0.1, 0.5))
        Accessible.onScrollRightAction: ToggleHold(Qt.point(0.9, 0.5))

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.craneLeverBase
            border.color: Theme.craneRing
            border.width: Theme.craneRingWidth
        }
        Rectangle {
            id: knob
            width: Theme.craneKnobSize
            height: width
            radius: width / 2
            x: (lever.width - width) / 2 + lever.dx * lever.clamp
            y: (lever.height - height) / 2 + lever.dy * lever.clamp
            color: lever.isActive || lever.isPressed ? Theme.craneFace : Theme.craneFaceIdle
            opacity: lever.isActive && !lever.isPressed ? lever.activeColor.a : 1
            border.color: lever.isPressed ? Theme.craneGlyph : Theme.craneRing
            border.width: Theme.craneRingWidth
        }
        FocusRing { shown: lever.activeFocus; cornerRadius: width / 2 }
        Repeater {
            // Direction marks around the base, over the knob; the one the lever sends is lit.
            model: [["up", 0.5, 0.13], ["right", 0.87, 0.5], ["down", 0.5, 0.87], ["left", 0.13, 0.5]]
            CraneGlyph {
                required property var modelData
                width: lever.width * 0.2
                height: width
                x: lever.width * modelData[1] - width / 2
                y: lever.height * modelData[2] - height / 2
                name: modelData[0]
                scale: lever.direction === modelData[0] ? 1.35 : 1
                color: lever.direction === modelData[0] ? Theme.craneFacePressed
                       : (lever.isActive ? Theme.craneGlyph : Theme.craneLeverMark)
            }
        }
    }

    CraneButtonFace {
        id: drop
        objectName: "leverCatch"
        accessibleName: UiText.table.crane_catch
        x: root.landscape ? root.width - width - Theme.craneMargin : root.width * 0.78 - width / 2
        y: root.centreY - height / 2
    }
}
