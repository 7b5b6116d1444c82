import QtQuick
import Catchova

// Placeholder until this screen is built.
ScenePrizeList {
    anchors.fill: parent
    Rectangle { anchors.fill: parent; color: "white" }
    Text {
        anchors.centerIn: parent
        text: "ScenePrizeList"
        font.pixelSize: Theme.placeholderSize
        color: Theme.brand
    }
}
