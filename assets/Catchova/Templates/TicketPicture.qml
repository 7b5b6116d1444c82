import QtQuick
import Catchova

// The ticket picture of the app's assets: one drawing per kind; hidden for a kind it lacks.
TicketsImage {
    id: picture
    implicitWidth: 240
    implicitHeight: 140
    m_TicketsList: [
        TicketsSprite { ticketType: 0; ticketSprite: Component { TicketArt { kind: 0 } } },
        TicketsSprite { ticketType: 1; ticketSprite: Component { TicketArt { kind: 1 } } },
        TicketsSprite { ticketType: 2; ticketSprite: Component { TicketArt { kind: 2 } } },
        TicketsSprite { ticketType: 3; ticketSprite: Component { TicketArt { kind: 3 } } },
        TicketsSprite { ticketType: 4; ticketSprite: Component { TicketArt { kind: 4 } } }
    ]
    Loader {
        anchors.fill: parent
        sourceComponent: picture.m_TicketImage
    }
}
