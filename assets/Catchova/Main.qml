import QtQuick
import QtQuick.Window
import Catchova

// The start scene: the canvas with the screen layer, the plug-in holder and the cover.
Window {
    id: window
    width: 450
    height: 975
    visible: true
    color: "black"
    title: "Catchova"

    CanvasScaler {
        id: canvas
        objectName: "UiRoot"

        Item {
            id: screens
            objectName: "Screens"
            anchors.fill: parent
            SceneBootApp {
                anchors.fill: parent
            }
        }
        Item {
            objectName: "PluginHolder"
            anchors.fill: parent
            z: 50
        }
        Rectangle {
            objectName: "CoverImage"
            anchors.fill: parent
            color: Theme.brand
            visible: false
            z: 100
        }
        BusyIndicator {
            objectName: "Indicator"
            z: 200
        }
    }
    DialogLayer {
        objectName: "DialogLayer"
        z: 10
    }
}
