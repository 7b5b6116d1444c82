import QtQuick
import Catchova

// Placeholder until this screen is built.
SceneLogin {
    anchors.fill: parent
    Rectangle { anchors.fill: parent; color: "white" }
    Text {
        anchors.centerIn: parent
        text: "SceneLogin"
        font.pixelSize: Theme.placeholderSize
        color: Theme.brand
    }
}
