import QtQuick
import Catchova

// A square check box in the brand colour; a tap toggles it.
Rectangle {
    id: box
    property bool checked: false
    width: 80
    height: 80
    radius: 14
    color: checked ? Theme.brand : Theme.surface
    border.width: 5
    border.color: checked ? Theme.brand : Theme.checkBoxOff
    Rectangle {
        visible: box.checked
        width: box.width * 0.22
        height: box.height * 0.5
        x: box.width * 0.38
        y: box.height * 0.16
        rotation: 45
        color: "transparent"
        border.width: 0
        Rectangle { anchors.right: parent.right; anchors.top: parent.top; anchors.bottom: parent.bottom; width: 9; color: Theme.textOnBrand }
        Rectangle { anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom; height: 9; color: Theme.textOnBrand }
    }
    MouseArea {
        anchors.fill: parent
        anchors.margins: -(Theme.touchTarget - box.width) / 2
        onClicked: box.checked = !box.checked
    }
}
