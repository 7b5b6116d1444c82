pragma ComponentBehavior: Bound
import QtQuick

// Development: the cover over a drawn stand-in for the booth's live video.
Item {
    id: preview
    property alias cover: cover
    anchors.fill: parent
    z: 1000

    // Stand-in video: the inside of a booth with a crane and a few prizes.
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#2a3b55" }
            GradientStop { position: 0.6; color: "#6e89a8" }
            GradientStop { position: 1.0; color: "#c9b48a" }
        }
    }
    Rectangle { x: parent.width * 0.5 - width / 2; y: 0; width: parent.width * 0.02; height: parent.height * 0.38; color: "#d0d0d0" }
    Rectangle { x: parent.width * 0.5 - width / 2; y: parent.height * 0.37; width: parent.width * 0.16; height: width * 0.35; radius: height / 3; color: "#e8e8e8" }
    Repeater {
        model: [["#ff6f91", 0.18, 0.78, 0.17], ["#ffd166", 0.42, 0.82, 0.14], ["#06d6a0", 0.63, 0.76, 0.19], ["#118ab2", 0.84, 0.83, 0.12]]
        Rectangle {
            required property var modelData
            readonly property real s: Math.min(preview.width, preview.height) * modelData[3]
            x: preview.width * modelData[1] - s / 2
            y: preview.height * modelData[2] - s / 2
            width: s
            height: s
            radius: s / 2
            color: modelData[0]
            border.color: Qt.darker(color, 1.4)
            border.width: s * 0.05
        }
    }

    GameCover { id: cover }
}
