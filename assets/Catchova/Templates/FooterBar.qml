import QtQuick
import Catchova
// The drawn looks name their parts (ids), so their background is built at once, not deferred.
// qmllint disable deferred-property-id

// The footer bar: points and tickets in a well, the charge button, and the side menu's button
// (catalogue) or the contact button (play screen). bottomInset keeps the controls above a home
// indicator while the bar's white runs to the screen's edge.
Footer {
    id: root
    objectName: "footer"
    m_ChargeButton: chargeButton
    m_MenuButton: menuButton
    m_ContactButton: contactButton

    property bool landscape: false
    property real bottomInset: 0
    property real sideInset: 0
    readonly property real barHeight: landscape ? Theme.footerHeightLandscape : Theme.footerHeightPortrait

    width: parent ? parent.width : 0
    height: barHeight + bottomInset

    Rectangle {
        anchors.fill: parent
        color: Theme.footerBack
        Rectangle { width: parent.width; height: 4; color: Theme.footerEdge }
        Rectangle { y: -14; width: parent.width; height: 14; color: Theme.footerShadow; opacity: 0.35 }
    }

    Item {
        id: content
        x: 36 + root.sideInset
        y: 0
        width: root.width - 72 - root.sideInset * 2
        height: root.barHeight
        readonly property real gap: root.landscape ? 36 : 24
        readonly property real wellWidth: width - chargeButton.width - Theme.touchTarget - gap * 2

        // Points and tickets.
        Rectangle {
            id: well
            objectName: "footerWell"
            width: root.landscape ? Math.min(content.wellWidth, 1100) : content.wellWidth
            height: root.landscape ? 104 : 150
            anchors.verticalCenter: parent.verticalCenter
            radius: height / 2
            color: Theme.footerWell
            border.width: 3
            border.color: Theme.footerEdge

            Item {
                id: pointsBox
                x: root.landscape ? 44 : 40
                width: ticketsBox.x - x - 20
                height: parent.height
                // Measures the caption unelided (CJK glyphs come from a fallback font).
                Text {
                    id: captionProbe
                    visible: false
                    text: pointCaption.text
                    font: pointCaption.font
                }
                Text {
                    id: pointCaption
                    objectName: "footerPointCaption"
                    visible: root.landscape || parent.width > 200
                    width: root.landscape ? Math.min(captionProbe.implicitWidth + 4, parent.width * 0.45) : parent.width
                    anchors.verticalCenter: root.landscape ? parent.verticalCenter : undefined
                    y: root.landscape ? 0 : 14
                    text: root.userPointCaptionText
                    color: Theme.footerCaption
                    font.pixelSize: root.landscape ? Theme.labelSize : Theme.noteSize
                    font.bold: true
                    elide: Text.ElideRight
                }
                Row {
                    x: root.landscape ? pointCaption.width + 24 : 0
                    anchors.verticalCenter: root.landscape ? parent.verticalCenter : undefined
                    y: root.landscape ? 0 : 56
                    spacing: 10
                    Text {
                        id: pointValue
                        objectName: "footerPoint"
                        text: root.userPointText
                        color: Theme.footerCount
                        font.pixelSize: root.landscape ? Theme.captionSize : Theme.buttonTextSize
                        font.bold: true
                    }
                    Text {
                        anchors.baseline: pointValue.baseline
                        text: root.unitText
                        color: Theme.footerCount
                        font.pixelSize: Theme.labelSize
                        font.bold: true
                    }
                }
            }

            Rectangle {
                x: ticketsBox.x - 20
                width: 3
                height: parent.height - 40
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.footerEdge
            }

            Row {
                id: ticketsBox
                objectName: "footerTickets"
                x: parent.width - width - (root.landscape ? 44 : 30)
                anchors.verticalCenter: parent.verticalCenter
                spacing: root.landscape ? 14 : 12
                TicketArt {
                    kind: 2
                    width: root.landscape ? 104 : 80
                    height: width * 0.58
                    anchors.verticalCenter: parent.verticalCenter
                }
                // Portrait: the unit under the count, so long units leave room for the points.
                Grid {
                    anchors.verticalCenter: parent.verticalCenter
                    columns: root.landscape ? 2 : 1
                    columnSpacing: 10
                    rowSpacing: -6
                    verticalItemAlignment: Grid.AlignBottom
                    Text {
                        id: ticketValue
                        objectName: "footerTicket"
                        text: root.userTicketText
                        color: Theme.textStrong
                        font.pixelSize: root.landscape ? Theme.buttonTextSize : Theme.strongSize
                        font.bold: true
                    }
                    Text {
                        bottomPadding: root.landscape ? 8 : 0
                        text: root.ticketUnitText
                        color: Theme.footerCaption
                        font.pixelSize: root.landscape ? Theme.noteSize : Theme.smallSize
                        font.bold: true
                    }
                }
            }
        }

        // Charge.
        TapButton {
            id: chargeButton
            objectName: "footerCharge"
            x: root.landscape ? content.width - Theme.touchTarget - content.gap - width : well.width + content.gap
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(root.landscape ? 340 : 250, chargeProbe.implicitWidth + 150)
            height: Theme.touchTarget
            text: root.chargeButtonText
            ringRadius: height / 2
            onClicked: root.onChargeButton()
            background: Rectangle {
                radius: height / 2
                color: chargeButton.pressed ? Theme.chargeButtonPressed : Theme.chargeButton
                Rectangle {
                    id: plus
                    x: 26
                    anchors.verticalCenter: parent.verticalCenter
                    width: 64; height: 64; radius: 32
                    color: Theme.surface
                    Rectangle { anchors.centerIn: parent; width: 34; height: 8; radius: 4; color: Theme.chargeButtonText }
                    Rectangle { anchors.centerIn: parent; width: 8; height: 34; radius: 4; color: Theme.chargeButtonText }
                }
                Text {
                    id: chargeLabel
                    anchors.left: plus.right
                    anchors.leftMargin: 14
                    anchors.right: parent.right
                    anchors.rightMargin: 26
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: root.chargeButtonText
                    color: Theme.chargeButtonText
                    font.pixelSize: root.landscape ? Theme.bodySize : Theme.fieldSize
                    font.bold: true
                    elide: Text.ElideRight
                }
                Text {
                    id: chargeProbe
                    visible: false
                    text: chargeLabel.text
                    font: chargeLabel.font
                }
            }
        }

        // The side menu.
        TapButton {
            id: menuButton
            objectName: "footerMenu"
            x: content.width - width
            anchors.verticalCenter: parent.verticalCenter
            width: Theme.touchTarget
            height: Theme.touchTarget
            text: UiText.table.navigation_drawer_open
            ringRadius: width / 2
            onClicked: root.onMenuButton()
            background: Rectangle {
                radius: width / 2
                color: menuButton.pressed ? Theme.brandPressed : Theme.brand
                Column {
                    anchors.centerIn: parent
                    spacing: 11
                    Repeater {
                        model: 3
                        Rectangle { width: 58; height: 9; radius: 4; color: Theme.textOnBrand }
                    }
                }
            }
        }

        // The inquiry page of this booth.
        InquiryButton {
            id: contactButton
            objectName: "footerContact"
            visible: false
            x: content.width - width
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
