import QtQuick
import Catchova
import "../Templates"

MultiButtonDialog {
    id: root
    anchors.fill: parent
    m_Caption: caption
    m_Description: description
    m_Parent: buttons
    m_CloseButton: close
    m_BaseButton: Component { DialogButton { width: buttons.width } }

    Rectangle { anchors.fill: parent; color: "#80000000" }
    DialogCard {
        id: card
        Column {
            width: parent.width
            spacing: 50
            Text {
                id: caption
                objectName: "caption"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 60
                font.bold: true
                color: "#222222"
                visible: text.length > 0
            }
            Text {
                id: description
                objectName: "description"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineHeight: 1.2
                font.pixelSize: 46
                color: "#444444"
            }
            Column {
                id: buttons
                objectName: "buttons"
                width: parent.width
                spacing: 36
            }
        }
        Rectangle {
            id: close
            objectName: "closeButton"
            signal clicked()
            width: 110; height: 110; radius: 55
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: -30
            color: "#ff215d"
            border.color: "white"; border.width: 6
            Text { anchors.centerIn: parent; text: "✕"; color: "white"; font.pixelSize: 54; font.bold: true }
            MouseArea { anchors.fill: parent; onClicked: close.clicked() }
        }
    }
}
