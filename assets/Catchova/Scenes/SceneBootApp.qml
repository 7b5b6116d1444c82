import QtQuick
import Catchova

SceneBootApp {
    anchors.fill: parent
}
