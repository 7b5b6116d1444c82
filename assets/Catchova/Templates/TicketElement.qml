import QtQuick
import Catchova

// One row of a ticket list: the kind's picture and the expiry date as the server wrote it,
// under the words that say what the date is.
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
    Column {
        anchors.left: picture.right
        anchors.leftMargin: 30
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        Text {
            objectName: "expiryCaption"
            width: parent.width
            text: UiText.table.ticket_element_limit_date
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.noteSize
            font.bold: true
            color: Theme.textMuted
        }
        Text {
            id: expiry
            objectName: "expiry"
            width: parent.width
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.detailSize
            color: Theme.textBody
        }
    }
}
