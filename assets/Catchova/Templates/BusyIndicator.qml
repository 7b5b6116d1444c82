pragma ComponentBehavior: Bound
import QtQuick
import Catchova

// The busy indicator: a dimmed background and an eight-step spinner.
Indicator {
    id: root
    anchors.fill: parent
    backgroundImage: background
    m_LoadingImage: spinner
    Rectangle { id: background; anchors.fill: parent; color: "black"; opacity: 0.5 }
    MouseArea { anchors.fill: parent } // blocks taps while busy
    LoadingImage {
        id: spinner
        objectName: "spinner"
        width: 220; height: 220
        anchors.centerIn: parent
        Repeater {
            model: 8
            Rectangle {
                required property int index
                x: spinner.width / 2 - width / 2 + Math.sin(index * Math.PI / 4) * 80
                y: spinner.height / 2 - height / 2 - Math.cos(index * Math.PI / 4) * 80
                width: 34; height: 34; radius: 17
                color: "white"
                opacity: index < Math.floor(spinner.fillAmount * 8 + 0.0001) ? (0.3 + 0.7 * index / 7) : 0.12
            }
        }
    }
}
