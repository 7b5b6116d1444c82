import QtQuick
import Catchova

// One round crane button over the video: a dark ring, a face that blinks while the button
// can be pressed, and its symbol. Pressed shows the pressed face; a disabled button is grey.
CraneButton {
    id: root
    implicitWidth: Theme.craneButtonSize
    implicitHeight: Theme.craneButtonSize
    // "glyph:state" as the control set names the picture.
    readonly property string glyph: root.sprite.split(":")[0]
    readonly property bool shownPressed: root.sprite.endsWith(":pressed")
    property string accessibleName

    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleName
    Accessible.pressed: root.isPressed
    // The reader's press holds the button until the next press, as a finger would.
    Accessible.onPressAction: root.ToggleHold(Qt.point(0.5, 0.5))

    Rectangle {
        id: ring
        anchors.fill: parent
        radius: width / 2
        color: Theme.craneRing
    }
    Rectangle {
        id: face
        anchors.fill: parent
        anchors.margins: Theme.craneRingWidth
        radius: width / 2
        color: root.shownPressed ? Theme.craneFacePressed : (root.isActive ? Theme.craneFace : Theme.craneFaceIdle)
        // The blink: the face fades between 0.3 and 1 while the button waits for a press.
        opacity: root.isActive ? root.activeColor.a : 1
        scale: root.shownPressed ? 0.94 : 1
    }
    CraneGlyph {
        anchors.centerIn: parent
        width: parent.width * 0.6
        height: parent.height * 0.6
        name: root.glyph
        color: root.isActive || root.shownPressed ? Theme.craneGlyph : Theme.craneGlyphIdle
        scale: face.scale
    }
    FocusRing { shown: root.activeFocus; cornerRadius: width / 2 }
}
