import QtQuick
import Catchova

// Placeholder until this screen is built.
SceneGame {
    anchors.fill: parent
    Rectangle { anchors.fill: parent; color: "white" }
    Text {
        anchors.centerIn: parent
        text: "SceneGame"
        font.pixelSize: Theme.placeholderSize
        color: Theme.brand
    }
}
