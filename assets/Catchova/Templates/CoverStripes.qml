pragma ComponentBehavior: Bound
import QtQuick

// Warning stripes above and below a badge (maintenance).
Item {
    id: stripes
    property color colorA: "#ffd400"
    property color colorB: "#222222"
    anchors.fill: parent
    Repeater {
        model: 2
        Item {
            required property int index
            width: stripes.width * 1.2
            height: stripes.height * 0.16
            x: -stripes.width * 0.1
            y: index === 0 ? -height * 1.4 : stripes.height + height * 0.4
            clip: true
            Rectangle { anchors.fill: parent; color: stripes.colorA }
            Row {
                x: -height
                Repeater {
                    model: 40
                    Rectangle {
                        width: stripes.height * 0.09
                        height: stripes.height * 0.5
                        color: stripes.colorB
                        rotation: 35
                        antialiasing: true
                        Rectangle { width: parent.width; height: parent.height; x: parent.width; color: "transparent" }
                    }
                }
                spacing: stripes.height * 0.09
            }
        }
    }
}
