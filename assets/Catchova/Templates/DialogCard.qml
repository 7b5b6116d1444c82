import QtQuick

// The white card every dialog sits on; swallows taps so they never reach the click guard.
Rectangle {
    default property alias content: body.data
    property int padding: 70
    width: Math.min(parent.width - 120, 960)
    height: body.childrenRect.height + padding * 2
    anchors.centerIn: parent
    radius: 48
    color: "white"
    MouseArea { anchors.fill: parent }
    Item {
        id: body
        x: parent.padding
        y: parent.padding
        width: parent.width - parent.padding * 2
    }
}
