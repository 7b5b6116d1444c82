import QtQuick
import Catchova

// A sign-in button: a pill with the provider's colour and a drawn badge at its left.
Rectangle {
    id: button
    property alias text: label.text
    property color buttonColor: Theme.surface
    property color textColor: Theme.textStrong
    property color badgeColor: textColor
    property string badge: ""
    property bool outlined: false
    signal clicked()

    Accessible.role: Accessible.Button
    Accessible.name: label.text
    implicitWidth: 900
    implicitHeight: 160
    radius: height / 2
    color: area.pressed ? Qt.darker(buttonColor, 1.1) : buttonColor
    border.width: outlined ? 4 : 0
    border.color: Theme.textStrong
    scale: area.pressed ? 0.97 : 1.0
    Behavior on scale { NumberAnimation { duration: 80 } }

    Rectangle {
        id: badgeCircle
        visible: button.badge !== ""
        anchors.left: parent.left
        anchors.leftMargin: 34
        anchors.verticalCenter: parent.verticalCenter
        width: 96; height: 96; radius: 48
        color: button.badgeColor
        Text {
            anchors.centerIn: parent
            text: button.badge
            color: button.buttonColor
            font.pixelSize: 56
            font.bold: true
        }
    }
    Text {
        id: label
        anchors.fill: parent
        anchors.leftMargin: button.badge !== "" ? 150 : 50
        anchors.rightMargin: button.badge !== "" ? 70 : 50
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: button.textColor
        // One size for every button of the menu (a fitted size made some labels smaller than
        // their neighbours); a long label takes two lines.
        font.pixelSize: Theme.buttonTextSize
        font.bold: true
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        lineHeight: 0.9
        elide: Text.ElideRight
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
