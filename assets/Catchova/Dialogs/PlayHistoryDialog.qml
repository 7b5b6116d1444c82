import QtQuick
import Catchova

// Why a play could not start, in the server's words.
PlayHistoryDialog {
    id: root
    anchors.fill: parent
    m_Caption: caption
    m_Description: description
    m_OkButton: okButton
    m_CancelButton: cancelButton
    m_HeaderCancelButton: headerCancel
    m_OkButtonText: okButton
    m_CancelButtonText: cancelButton

    Rectangle { anchors.fill: parent; color: Theme.scrim }
    DialogCard {
        id: card
        width: turned ? turnedWidth : Math.min(parent.width - 120, 960)
        Column {
            width: parent.width
            spacing: card.turned ? 24 : 50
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
                color: Theme.textStrong
            }
            Rectangle { width: parent.width; height: 3; color: Theme.divider }
            Flickable {
                width: parent.width
                // It scrolls where it is longer than this.
                height: Math.min(description.implicitHeight, card.turned ? 420 : 900)
                contentHeight: description.implicitHeight
                clip: true
                interactive: contentHeight > height
                Text {
                    id: description
                    objectName: "description"
                    width: parent.width
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    lineHeight: 1.25
                    font.pixelSize: Theme.fieldSize
                    color: Theme.textSoft
                }
            }
            // Turned, the two buttons stand side by side, so the text keeps the height.
            Grid {
                width: parent.width
                columns: card.turned ? 2 : 1
                spacing: card.turned ? 30 : 50
                DialogButton { id: okButton; objectName: "okButton"; width: card.turned ? (parent.width - parent.spacing) / 2 : parent.width; buttonColor: Theme.brand; textColor: Theme.textOnBrand; onClicked: root.onOk() }
                DialogButton { id: cancelButton; objectName: "cancelButton"; width: card.turned ? (parent.width - parent.spacing) / 2 : parent.width; outlineWidth: 3; onClicked: root.onCancel() }
            }
        }
        CloseButton {
            id: headerCancel
            objectName: "headerCancelButton"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: -30
            onClicked: root.onCancel()
        }
    }
}
