import QtQuick
import Catchova

// The white card every dialog sits on; swallows taps so they never reach the click guard.
Rectangle {
    id: card
    default property alias content: body.data
    property int padding: 70
    // Turned, the screen is short: a dialog may take a wider card and tighter spacing.
    readonly property bool turned: parent ? parent.width > parent.height : false
    readonly property real turnedWidth: Math.min(parent.width - 200, 1400)
    width: Math.min(parent.width - 120, 960)
    height: body.childrenRect.height + padding * 2
    // Never taller than the screen (turned, the height is short): the whole card shows, smaller.
    scale: Math.min(1, (parent.height - 40) / Math.max(1, height))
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
