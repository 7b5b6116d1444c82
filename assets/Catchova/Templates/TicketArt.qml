pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Catchova

// One drawn ticket: a notched card in the kind's colour with the kind's emblem on its stub.
// kind: 0 new (star), 1 login (calendar tick), 2 event (diamond), 3 subscription (crown),
// 4 hoten (heart).
Item {
    id: art
    property int kind: 2
    readonly property color tint: [Theme.ticketNew, Theme.ticketLogin, Theme.ticketEvent,
                                   Theme.ticketSubscription, Theme.ticketHoten][Math.max(0, Math.min(4, kind))]
    implicitWidth: 240
    implicitHeight: 140

    Shape {
        anchors.fill: parent
        ShapePath {
            fillColor: art.tint
            strokeColor: Theme.ticketShade
            strokeWidth: 2
            startX: art.height * 0.14; startY: 0
            PathLine { x: art.width - art.height * 0.14; y: 0 }
            PathArc { x: art.width; y: art.height * 0.14; radiusX: art.height * 0.14; radiusY: art.height * 0.14 }
            PathLine { x: art.width; y: art.height / 2 - art.height * 0.12 }
            PathArc { x: art.width; y: art.height / 2 + art.height * 0.12; radiusX: art.height * 0.12; radiusY: art.height * 0.12; direction: PathArc.Counterclockwise }
            PathLine { x: art.width; y: art.height - art.height * 0.14 }
            PathArc { x: art.width - art.height * 0.14; y: art.height; radiusX: art.height * 0.14; radiusY: art.height * 0.14 }
            PathLine { x: art.height * 0.14; y: art.height }
            PathArc { x: 0; y: art.height - art.height * 0.14; radiusX: art.height * 0.14; radiusY: art.height * 0.14 }
            PathLine { x: 0; y: art.height / 2 + art.height * 0.12 }
            PathArc { x: 0; y: art.height / 2 - art.height * 0.12; radiusX: art.height * 0.12; radiusY: art.height * 0.12; direction: PathArc.Counterclockwise }
            PathLine { x: 0; y: art.height * 0.14 }
            PathArc { x: art.height * 0.14; y: 0; radiusX: art.height * 0.14; radiusY: art.height * 0.14 }
        }
    }
    // Perforation between stub and body.
    Column {
        x: art.width * 0.36
        y: art.height * 0.1
        spacing: art.height * 0.05
        Repeater {
            model: 8
            Rectangle { width: 3; height: art.height * 0.05; color: Theme.ticketEmblem; opacity: 0.7 }
        }
    }
    // The emblem on the stub.
    Item {
        id: emblem
        width: art.height * 0.56
        height: width
        x: art.width * 0.18 - width / 2
        y: (art.height - height) / 2
        Shape {
            anchors.fill: parent
            visible: art.kind === 0
            ShapePath {
                fillColor: Theme.ticketEmblem
                strokeColor: "transparent"
                startX: emblem.width * 0.5; startY: 0
                PathLine { x: emblem.width * 0.62; y: emblem.height * 0.36 }
                PathLine { x: emblem.width; y: emblem.height * 0.38 }
                PathLine { x: emblem.width * 0.7; y: emblem.height * 0.61 }
                PathLine { x: emblem.width * 0.81; y: emblem.height }
                PathLine { x: emblem.width * 0.5; y: emblem.height * 0.77 }
                PathLine { x: emblem.width * 0.19; y: emblem.height }
                PathLine { x: emblem.width * 0.3; y: emblem.height * 0.61 }
                PathLine { x: 0; y: emblem.height * 0.38 }
                PathLine { x: emblem.width * 0.38; y: emblem.height * 0.36 }
                PathLine { x: emblem.width * 0.5; y: 0 }
            }
        }
        Item {
            anchors.fill: parent
            visible: art.kind === 1
            Rectangle { anchors.fill: parent; anchors.topMargin: parent.height * 0.12; radius: parent.width * 0.12; color: Theme.ticketEmblem }
            Rectangle { width: parent.width; height: parent.height * 0.26; y: parent.height * 0.12; radius: parent.width * 0.12; color: Theme.ticketShade }
            Shape {
                anchors.fill: parent
                ShapePath {
                    fillColor: "transparent"
                    strokeColor: art.tint
                    strokeWidth: Math.max(3, emblem.width * 0.12)
                    capStyle: ShapePath.RoundCap
                    joinStyle: ShapePath.RoundJoin
                    startX: emblem.width * 0.24; startY: emblem.height * 0.64
                    PathLine { x: emblem.width * 0.44; y: emblem.height * 0.82 }
                    PathLine { x: emblem.width * 0.78; y: emblem.height * 0.48 }
                }
            }
        }
        Rectangle {
            visible: art.kind === 2
            width: parent.width * 0.7; height: width
            anchors.centerIn: parent
            rotation: 45
            radius: width * 0.08
            color: Theme.ticketEmblem
            Rectangle { width: parent.width * 0.42; height: width; anchors.centerIn: parent; radius: width * 0.1; color: art.tint }
        }
        Shape {
            anchors.fill: parent
            visible: art.kind === 3
            ShapePath {
                fillColor: Theme.ticketEmblem
                strokeColor: "transparent"
                startX: 0; startY: emblem.height * 0.25
                PathLine { x: emblem.width * 0.3; y: emblem.height * 0.55 }
                PathLine { x: emblem.width * 0.5; y: emblem.height * 0.15 }
                PathLine { x: emblem.width * 0.7; y: emblem.height * 0.55 }
                PathLine { x: emblem.width; y: emblem.height * 0.25 }
                PathLine { x: emblem.width * 0.88; y: emblem.height * 0.85 }
                PathLine { x: emblem.width * 0.12; y: emblem.height * 0.85 }
                PathLine { x: 0; y: emblem.height * 0.25 }
            }
        }
        Shape {
            anchors.fill: parent
            visible: art.kind === 4
            ShapePath {
                fillColor: Theme.ticketEmblem
                strokeColor: "transparent"
                startX: emblem.width * 0.5; startY: emblem.height * 0.92
                PathCubic { x: emblem.width * 0.5; y: emblem.height * 0.28; control1X: -emblem.width * 0.2; control1Y: emblem.height * 0.45; control2X: emblem.width * 0.25; control2Y: -emblem.height * 0.1 }
                PathCubic { x: emblem.width * 0.5; y: emblem.height * 0.92; control1X: emblem.width * 0.75; control1Y: -emblem.height * 0.1; control2X: emblem.width * 1.2; control2Y: emblem.height * 0.45 }
            }
        }
    }
    // Three rows on the body, the look of printed lines.
    Column {
        x: art.width * 0.46
        anchors.verticalCenter: parent.verticalCenter
        spacing: art.height * 0.1
        Repeater {
            model: 3
            Rectangle {
                required property int index
                width: art.width * (index === 0 ? 0.42 : 0.32)
                height: art.height * 0.08
                radius: height / 2
                color: Theme.ticketEmblem
                opacity: index === 0 ? 0.95 : 0.6
            }
        }
    }
}
