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
        Column {
            width: parent.width
            spacing: 50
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
                height: Math.min(description.implicitHeight, 900)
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
            DialogButton { id: okButton; objectName: "okButton"; width: parent.width; buttonColor: Theme.brand; textColor: Theme.textOnBrand; onClicked: root.onOk() }
            DialogButton { id: cancelButton; objectName: "cancelButton"; width: parent.width; outlineWidth: 3; onClicked: root.onCancel() }
        }
        Rectangle {
            id: headerCancel
            objectName: "headerCancelButton"
            width: Theme.closeButtonSize; height: width; radius: width / 2
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: -30
            color: Theme.brandDeep
            border.color: "white"; border.width: 6
            Text { anchors.centerIn: parent; text: "✕"; color: Theme.textOnBrand; font.pixelSize: Theme.closeGlyphSize; font.bold: true }
            MouseArea { anchors.fill: parent; onClicked: root.onCancel() }
        }
    }
}
