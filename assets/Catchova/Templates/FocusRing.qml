import QtQuick
import Catchova

// The ring round a control that has the keyboard focus; it follows the control's corners.
Rectangle {
    property bool shown: false
    // The control's own corner radius; the ring keeps the same gap all round.
    property real cornerRadius: 0
    anchors.fill: parent
    anchors.margins: -Theme.focusRingGap
    radius: cornerRadius + Theme.focusRingGap
    visible: shown
    color: "transparent"
    border.width: Theme.focusRingWidth
    border.color: Theme.focusRing
}
