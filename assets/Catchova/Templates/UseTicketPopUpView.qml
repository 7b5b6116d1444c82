import QtQuick
import Catchova

// "A ticket was used", over the play screen when a ticket-paid play starts.
UseTicketPopUp {
    id: root
    width: 900
    height: 260
    m_Picture: picture
    m_Outline: outline
    m_Text: label

    Rectangle {
        id: outline
        objectName: "outline"
        anchors.fill: parent
        radius: height / 2
        color: Theme.popUpBack
        border.width: 6
        border.color: Theme.brand
    }
    TicketArt {
        id: picture
        objectName: "picture"
        kind: 2
        width: 220
        height: 128
        x: 50
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        id: label
        objectName: "text"
        anchors.left: picture.right
        anchors.leftMargin: 40
        anchors.right: parent.right
        anchors.rightMargin: 50
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.buttonTextSize
        font.bold: true
        color: Theme.textStrong
    }
}
