import QtQuick
import Catchova

// A dialog button: rounded, brand colour or white with a black outline.
Rectangle {
    id: button
    property alias text: label.text
    property color buttonColor: "white"
    property color textColor: "black"
    property int outlineWidth: 0
    property int buttonIndex: -1
    signal clicked()

    implicitWidth: 760
    implicitHeight: 150
    radius: height / 2
    color: area.pressed ? Qt.darker(buttonColor, 1.08) : buttonColor
    border.width: outlineWidth
    border.color: "black"

    Text {
        id: label
        anchors.fill: parent
        anchors.leftMargin: 40
        anchors.rightMargin: 40
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: button.textColor
        font.pixelSize: Theme.buttonTextSize
        font.bold: true
        elide: Text.ElideRight
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
