pragma ComponentBehavior: Bound
import QtQuick

// A burst of rays behind a badge (the win cover).
Item {
    id: rays
    property color color: "#fff3a0"
    property int count: 16
    anchors.centerIn: parent
    width: Math.max(parent.width, parent.height) * 1.5
    height: width
    Repeater {
        model: rays.count
        Rectangle {
            required property int index
            x: rays.width / 2 - width / 2
            y: 0
            width: rays.width * 0.07
            height: rays.height / 2
            transformOrigin: Item.Bottom
            rotation: index * 360 / rays.count
            opacity: index % 2 ? 0.55 : 0.9
            gradient: Gradient {
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 1.0; color: rays.color }
            }
        }
    }
}
