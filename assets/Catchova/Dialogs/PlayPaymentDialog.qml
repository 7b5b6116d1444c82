import QtQuick
import Catchova

// Points or a ticket for the next play; the tickets held; "tickets first" from now on.
PlayPaymentDialog {
    id: root
    anchors.fill: parent
    m_CheckBoxToggleButton: checkBox
    m_TicketListParent: ticketList

    Rectangle { anchors.fill: parent; color: Theme.scrim }
    Rectangle {
        id: card
        objectName: "card"
        width: Math.min(root.dialogWidth, root.width - 60)
        height: Math.min(root.dialogHeight, root.height - 60)
        anchors.centerIn: parent
        radius: Theme.cardRadius
        color: Theme.surface
        MouseArea { anchors.fill: parent }

        Column {
            id: blocks
            x: 60
            y: 60
            width: card.width - 120
            spacing: root.blockSpacing
            Text {
                objectName: "caption"
                x: Theme.captionInset
                width: parent.width - 2 * Theme.captionInset
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.RichText
                text: root.caption
                font.pixelSize: Theme.captionSize
                font.bold: true
                color: Theme.textStrong
            }
            Text {
                objectName: "countdown"
                visible: root.isShowCountDown
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: root.countDownText
                font.pixelSize: Theme.bodySize
                font.bold: true
                color: Theme.brandDeep
            }
            Item {
                width: parent.width
                height: buttons.height + root.buttonBottomMargin
                Grid {
                    id: buttons
                    y: root.blockSpacing > 0 ? 0 : 30
                    width: parent.width
                    columns: root.buttonColumns
                    columnSpacing: 40
                    rowSpacing: 30
                    readonly property real cell: (width - columnSpacing * (columns - 1)) / columns
                    DialogButton {
                        objectName: "pointButton"
                        width: buttons.cell
                        text: root.pointText
                        buttonColor: Theme.pointButton
                        textColor: Theme.chargeButtonText
                        onClicked: root.onPointPlay()
                    }
                    DialogButton {
                        objectName: "ticketButton"
                        width: buttons.cell
                        text: root.ticketText
                        buttonColor: Theme.brand
                        textColor: Theme.textOnBrand
                        onClicked: root.onTicketPlay()
                    }
                }
            }
            Row {
                width: parent.width
                // The box's touch area is larger than the box: the row keeps room for it.
                height: Math.max(Theme.touchTarget, checkText.implicitHeight)
                spacing: 30
                PlayCheckBox { id: checkBox; objectName: "checkBox"; anchors.verticalCenter: parent.verticalCenter; text: UiText.table.check_ticket_text }
                Text {
                    id: checkText
                    objectName: "checkText"
                    width: parent.width - checkBox.width - 30
                    anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.RichText
                    text: root.checkText
                    font.pixelSize: Theme.detailSize
                    color: Theme.textBody
                }
            }
            Text {
                objectName: "notice"
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.RichText
                text: root.noticeText
                font.pixelSize: Theme.noteSize
                color: Theme.textMuted
            }
            Rectangle { width: parent.width; height: 3; color: Theme.divider }
            Text {
                objectName: "listCaption"
                width: parent.width
                textFormat: Text.RichText
                text: root.listCaption
                font.pixelSize: Theme.fieldSize
                font.bold: true
                color: Theme.textStrong
            }
        }
        Flickable {
            objectName: "ticketScroll"
            anchors.top: blocks.bottom
            anchors.topMargin: 24
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 50
            x: 60
            width: card.width - 120
            contentHeight: ticketList.height
            clip: true
            // Drawn through a layer: the ticket pictures' shapes ignore a plain clip in the
            // software renderer and showed below the card.
            layer.enabled: true
            interactive: contentHeight > height
            Grid {
                id: ticketList
                objectName: "ticketList"
                width: parent.width
                columns: root.ticketColumns
                columnSpacing: 30
                rowSpacing: 20
            }
        }
        CloseButton {
            objectName: "cancelButton"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: -30
            drawnCross: true
            onClicked: root.onCancel()
        }
    }
}
