import QtQuick
import Catchova

// The front / side / top camera switch.
CameraController {
    id: root
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    frontButton: front
    sideButton: side
    topButton: top

    Row {
        id: row
        spacing: 24
        CameraSwitchButton { id: front; objectName: "cameraFront"; buttonText: "FRONT" }
        CameraSwitchButton { id: side; objectName: "cameraSide"; buttonText: "SIDE" }
        CameraSwitchButton { id: top; objectName: "cameraTop"; buttonText: "TOP" }
    }
}
