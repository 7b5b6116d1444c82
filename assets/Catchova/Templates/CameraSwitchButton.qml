import QtQuick
import Catchova
// The drawn looks name their parts (ids), so their background is built at once, not deferred.
// qmllint disable deferred-property-id

// One camera button: the picture the C++ side picked for its state, or a plain
// rounded label while no pictures are assigned.
CameraButton {
    id: root
    implicitWidth: 200
    implicitHeight: Theme.touchTarget
    cameraButton: area

    TapButton {
        id: area
        anchors.fill: parent
        text: root.buttonText
        ringRadius: 24
        Accessible.checkable: true
        Accessible.checked: root.selected
        onClicked: root.click()
        background: Item {
            Rectangle {
                anchors.fill: parent
                visible: picture.status !== Image.Ready
                radius: 24
                color: root.selected ? (area.pressed ? Theme.brandPressed : Theme.brandDeep) : (area.pressed ? "#c8c8c8" : "#e6e6e6")
                Text {
                    anchors.centerIn: parent
                    text: root.buttonText
                    font.pixelSize: Theme.fieldSize
                    font.bold: true
                    color: root.selected ? "white" : Theme.textBody
                }
            }
            Image {
                id: picture
                anchors.fill: parent
                fillMode: Image.PreserveAspectFit
                source: area.pressed && String(root.pressedImage) !== "" ? root.pressedImage : root.normalImage
            }
        }
    }
}
