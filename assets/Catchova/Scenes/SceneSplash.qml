import QtQuick
import Catchova

SceneSplash {
    id: root
    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.brand }
            GradientStop { position: 1.0; color: Theme.brandLight }
        }
    }
    Column {
        anchors.centerIn: parent
        spacing: 40
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 320; height: 320; radius: 80
            color: "white"
            // A claw over a prize: the app's mark, drawn, not imported.
            Rectangle { x: 155; y: 40; width: 10; height: 110; color: Theme.brand }
            Rectangle { x: 95; y: 140; width: 130; height: 26; radius: 13; color: Theme.brand }
            Rectangle { x: 95; y: 150; width: 18; height: 70; radius: 9; color: Theme.brand; rotation: 15 }
            Rectangle { x: 207; y: 150; width: 18; height: 70; radius: 9; color: Theme.brand; rotation: -15 }
            Rectangle { x: 120; y: 210; width: 80; height: 80; radius: 40; color: Theme.brandPale }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Catchova"
            color: "white"
            font.pixelSize: 150
            font.bold: true
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: UiText.table.splash_tagline
            color: "white"
            opacity: 0.9
            font.pixelSize: 56
        }
    }
}
