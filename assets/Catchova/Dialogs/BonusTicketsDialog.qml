import QtQuick
import Catchova

// One grant of login or event tickets: the count, why, the ticket and its expiry.
BonusTicketsDialog {
    id: root
    anchors.fill: parent
    m_Caption: caption
    m_LoginBonusText: subtitle
    m_TicketImage: ticket
    m_LimitDateText: limitDate
    m_CloseButton: closeButton
    m_CloseButtonText: closeButton
    m_HeaderCloseButton: headerClose

    Rectangle { anchors.fill: parent; color: Theme.scrim }
    DialogCard {
        id: card
        width: turned ? turnedWidth : Math.min(parent.width - 120, 960)
        Column {
            width: parent.width
            spacing: card.turned ? 20 : 44
            Text {
                id: caption
                objectName: "caption"
                // Clear of the close button at the card's corner.
                x: Theme.captionInset
                width: parent.width - 2 * Theme.captionInset
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pixelSize: Theme.captionSize
                font.bold: true
                color: Theme.brand
            }
            Text {
                id: subtitle
                objectName: "subtitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pixelSize: Theme.bodySize
                color: Theme.textSoft
            }
            Rectangle {
                width: parent.width
                height: card.turned ? 250 : 380
                radius: Theme.fieldRadius
                color: Theme.brandTint
                TicketPicture {
                    id: ticket
                    objectName: "ticketPicture"
                    anchors.centerIn: parent
                    width: card.turned ? 360 : 480
                    height: card.turned ? 210 : 280
                }
            }
            Column {
                width: parent.width
                spacing: 8
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    text: UiText.table.ticket_element_limit_date
                    font.pixelSize: Theme.detailSize
                    color: Theme.textMuted
                }
                Text {
                    id: limitDate
                    objectName: "limitDate"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.emphasisSize
                    font.bold: true
                    color: Theme.textBody
                }
            }
            DialogButton {
                id: closeButton
                objectName: "closeButton"
                width: parent.width
                buttonColor: Theme.brand
                textColor: Theme.textOnBrand
                Accessible.role: Accessible.Button
                Accessible.name: text
                onClicked: root.onClose()
            }
        }
        CloseButton {
            id: headerClose
            objectName: "headerCloseButton"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: -30
            buttonColor: Theme.brandDeep
            text: closeButton.text
            onClicked: root.onClose()
        }
    }
}
