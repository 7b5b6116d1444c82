import QtQuick
import Catchova

// The daily login points.
LoginPointDialog {
    id: root
    anchors.fill: parent
    m_Caption: caption
    m_Description: description
    m_CloseButton: closeButton
    m_CloseButtonText: closeButton
    m_HeaderCloseButton: headerClose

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
            // A drawn coin: the points.
            Item {
                width: parent.width
                height: 300
                Rectangle {
                    anchors.centerIn: parent
                    width: 280; height: 280; radius: 140
                    color: Theme.pointButton
                    border.color: Qt.darker(Theme.pointButton, 1.2)
                    border.width: 14
                    Text {
                        anchors.centerIn: parent
                        text: "MP"
                        color: Theme.chargeButtonText
                        font.pixelSize: Theme.glyphSize
                        font.bold: true
                    }
                }
            }
            Text {
                id: description
                objectName: "description"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pixelSize: Theme.strongSize
                font.bold: true
                color: Theme.brandDeep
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
