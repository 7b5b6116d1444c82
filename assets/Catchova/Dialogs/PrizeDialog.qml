import QtQuick
import Catchova

// The prize details: picture, name and the server's free text. Portrait: the card spans the
// width and grows with its content; landscape: it spans the height and the picture's height
// sets its width.
PrizeDialog {
    id: root
    anchors.fill: parent
    m_CloseButton: closeButton

    readonly property real aspect: root.pictureSize.height > 0 ? root.pictureSize.width / root.pictureSize.height : 1

    Rectangle { anchors.fill: parent; color: Theme.scrim }

    Rectangle {
        id: card
        objectName: "prizeCard"
        readonly property int pad: 60
        readonly property real textBlock: nameText.implicitHeight + (infoBox.visible ? infoBox.height + 40 : 0) + 40
        anchors.centerIn: parent
        width: root.landscape ? Math.min(root.width - 160, Math.max(picture.width + pad * 2, 1100)) : root.width - 120
        height: root.landscape ? root.height - 120 : Math.min(root.height - 200, column.implicitHeight + pad * 2)
        radius: Theme.cardRadius
        color: Theme.surface
        MouseArea { anchors.fill: parent }

        Column {
            id: column
            x: card.pad
            y: card.pad
            width: card.width - card.pad * 2
            spacing: 40
            Rectangle {
                id: pictureBox
                width: root.landscape ? picture.width : column.width
                height: root.landscape ? card.height - card.pad * 2 - card.textBlock : column.width / root.aspect
                anchors.horizontalCenter: parent.horizontalCenter
                radius: 28
                color: Theme.tilePictureBack
                Image {
                    id: picture
                    objectName: "prizePicture"
                    // Portrait: the width sets the height; landscape: the height sets the width.
                    width: root.landscape ? Math.max(200, pictureBox.height * root.aspect) : pictureBox.width
                    height: pictureBox.height
                    anchors.centerIn: parent
                    source: root.pictureSource
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    cache: false
                }
            }
            Text {
                id: nameText
                objectName: "prizeName"
                width: parent.width
                text: root.prizeName
                color: Theme.textStrong
                font.pixelSize: Theme.captionSize
                font.bold: true
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            Rectangle {
                id: infoBox
                objectName: "prizeInfoBox"
                visible: root.prizeInfoShown
                width: parent.width
                height: visible ? infoText.implicitHeight + 60 : 0
                radius: Theme.fieldRadius
                color: Theme.field
                Text {
                    id: infoText
                    objectName: "prizeInfo"
                    x: 30; y: 30
                    width: parent.width - 60
                    text: root.prizeInfo
                    textFormat: Text.PlainText
                    color: Theme.textBody
                    font.pixelSize: Theme.bodySize
                    wrapMode: Text.Wrap
                }
            }
        }

        CloseButton {
            id: closeButton
            objectName: "closeButton"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: -30
            onClicked: root.onCloseButton()
        }
    }
}
