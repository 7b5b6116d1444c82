import QtQuick
import Catchova

// A square check box in the brand colour; a tap toggles it. Its touch area is larger than the
// box; `text` names it for a screen reader.
Item {
    id: root
    property alias checked: box.checked
    property alias text: box.text
    width: 80
    height: 80

    TapButton {
        id: box
        anchors.fill: parent
        anchors.margins: -(Theme.touchTarget - root.width) / 2
        ringInsetX: -anchors.margins
        ringInsetY: -anchors.margins
        ringRadius: 14
        checkable: true
        Accessible.role: Accessible.CheckBox
        background: Item {
            Rectangle {
                anchors.centerIn: parent
                width: root.width
                height: root.height
                radius: 14
                color: box.checked ? Theme.brand : Theme.surface
                border.width: 5
                border.color: box.checked ? Theme.brand : Theme.checkBoxOff
                Rectangle {
                    visible: box.checked
                    width: root.width * 0.22
                    height: root.height * 0.5
                    x: root.width * 0.38
                    y: root.height * 0.16
                    rotation: 45
                    color: "transparent"
                    border.width: 0
                    Rectangle { anchors.right: parent.right; anchors.top: parent.top; anchors.bottom: parent.bottom; width: 9; color: Theme.textOnBrand }
                    Rectangle { anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom; height: 9; color: Theme.textOnBrand }
                }
            }
        }
    }
}
