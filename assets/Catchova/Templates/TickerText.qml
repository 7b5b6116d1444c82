import QtQuick
import Catchova

// A one-line text that scrolls sideways like a ticker only when it does not fit its width
// (the sales-hours notice, the play screen's prize title). Set `text`, `color` and `font`.
TextScroll {
    id: root
    property alias color: first.color
    property alias font: first.font
    property alias horizontalAlignment: first.horizontalAlignment
    clip: true
    implicitHeight: first.implicitHeight
    textWidth: first.implicitWidth

    Text {
        id: first
        objectName: "tickerFirst"
        anchors.verticalCenter: parent.verticalCenter
        x: root.scrolling ? -root.shift : 0
        width: root.scrolling ? implicitWidth : root.width
        text: root.text
        textFormat: Text.PlainText
        // Never elided: a text that does not fit scrolls whole (an elide left in place while the
        // width grows to the text's own cut its end).
    }
    // The repetition that follows the text round.
    Text {
        anchors.verticalCenter: parent.verticalCenter
        visible: root.scrolling
        x: first.x + root.textWidth + root.space
        text: root.text
        textFormat: Text.PlainText
        color: first.color
        font: first.font
    }
}
