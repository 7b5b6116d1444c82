pragma ComponentBehavior: Bound
import QtQuick
import Catchova

MultiButtonDialog {
    id: root
    anchors.fill: parent
    m_Caption: caption
    m_Description: description
    m_Parent: buttons
    m_CloseButton: close
    m_BaseButton: Component { DialogButton { width: buttons.width } }

    Rectangle { anchors.fill: parent; color: Theme.scrim }
    DialogCard {
        id: card
        Column {
            width: parent.width
            spacing: 50
            Text {
                id: caption
                objectName: "caption"
                x: Theme.captionInset
                width: parent.width - 2 * Theme.captionInset
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: Theme.captionSize
                font.bold: true
                color: Theme.textStrong
                visible: text.length > 0
            }
            Text {
                id: description
                objectName: "description"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineHeight: 1.2
                font.pixelSize: Theme.bodySize
                color: Theme.textSoft
            }
            Column {
                id: buttons
                objectName: "buttons"
                width: parent.width
                spacing: 36
            }
        }
        CloseButton {
            id: close
            objectName: "closeButton"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: -30
        }
    }
}
