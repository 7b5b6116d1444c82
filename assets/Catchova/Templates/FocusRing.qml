import QtQuick
import Catchova

// The ring round a control that has the keyboard focus; it follows the control's corners.
Rectangle {
    property bool shown: false
    anchors.fill: parent
    anchors.margins: -Theme.focusRingGap
    radius: parent.radius !== undefined ? parent.radius + Theme.focusRingGap : Theme.focusRingGap
    visible: shown
    color: "transparent"
    border.width: Theme.focusRingWidth
    border.color: Theme.focusRing
}
