import QtQuick
import Catchova

// The white card every dialog sits on; swallows taps so they never reach the click guard.
Rectangle {
    id: card
    default property alias content: body.data
    property int padding: 70
    width: Math.min(parent.width - 120, 960)
    height: body.childrenRect.height + padding * 2
    anchors.centerIn: parent
    radius: Theme.cardRadius
    color: "white"
    MouseArea { anchors.fill: parent }
    Item {
        id: body
        x: card.padding
        y: card.padding
        width: card.width - card.padding * 2
    }
}
