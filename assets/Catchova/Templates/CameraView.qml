import QtQuick
import Catchova

// The booth's video with the camera switch over its lower edge.
Item {
    id: root
    property alias video: video
    property alias cameraSwitch: cameraSwitch
    implicitWidth: 1125
    implicitHeight: 844

    Rectangle { anchors.fill: parent; color: "black" }
    VideoFrameItem {
        id: video
        objectName: "streamVideo"
        anchors.fill: parent
        keepAspect: true
    }
    CameraSwitch {
        id: cameraSwitch
        objectName: "cameraSwitch"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
    }
}
