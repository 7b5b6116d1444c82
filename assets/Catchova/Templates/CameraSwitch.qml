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
        CameraSwitchButton { id: front; objectName: "cameraFront"; buttonText: UiText.table.front }
        CameraSwitchButton { id: side; objectName: "cameraSide"; buttonText: UiText.table.side }
        CameraSwitchButton { id: top; objectName: "cameraTop"; buttonText: UiText.table.top }
    }
}
