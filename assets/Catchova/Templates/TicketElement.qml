import QtQuick
import Catchova

// One row of a ticket list: the kind's picture and the expiry date as the server wrote it.
TicketElement {
    id: row
    width: 600
    height: 150
    m_TicketImage: picture
    m_ExpirationDateText: expiry

    Rectangle {
        anchors.fill: parent
        radius: Theme.fieldRadius
        color: Theme.field
    }
    TicketPicture {
        id: picture
        objectName: "ticketPicture"
        width: 200
        height: 116
        x: 24
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        id: expiry
        objectName: "expiry"
        anchors.left: picture.right
        anchors.leftMargin: 30
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 40
        color: Theme.textBody
    }
}
