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
                width: parent.width - 120
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pixelSize: 58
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
                    font.pixelSize: 44
                    color: Theme.textSoft
                }
            }
            DialogButton { id: okButton; objectName: "okButton"; width: parent.width; buttonColor: Theme.brand; textColor: Theme.textOnBrand; onClicked: root.onOk() }
            DialogButton { id: cancelButton; objectName: "cancelButton"; width: parent.width; outlineWidth: 3; onClicked: root.onCancel() }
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
