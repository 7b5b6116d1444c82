import QtQuick
import Catchova

// Placeholder until this screen is built.
SceneCustomWebView {
    anchors.fill: parent
    Rectangle { anchors.fill: parent; color: "white" }
    Text {
        anchors.centerIn: parent
        text: "SceneCustomWebView"
        font.pixelSize: Theme.placeholderSize
        color: Theme.brand
    }
}
