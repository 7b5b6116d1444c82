import QtQuick
import Catchova

// Not enough points: keep the booth while charging (offer), and the kept booth's countdown.
BoothKeepDialog {
    id: root
    anchors.fill: parent
    // Landscape: a wider card with the buttons side by side; never taller than the screen.
    readonly property bool landscape: width > height
    m_ViewObject: view

    Item {
        id: view
        objectName: "view"
        anchors.fill: parent
        Rectangle { anchors.fill: parent; color: Theme.scrim }
        DialogCard {
            width: root.landscape ? Math.min(root.width - 200, 1500) : Math.min(root.width - 120, 960)
            scale: Math.min(1, (root.height - 40) / Math.max(1, height))
            id: card
            Column {
                width: parent.width
                spacing: root.landscape ? 24 : 40
                Text {
                    objectName: "caption"
                    x: Theme.captionInset
                    width: parent.width - 2 * Theme.captionInset
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.RichText
                    text: root.caption
                    font.pixelSize: Theme.captionSize
                    font.bold: true
                    color: Theme.brand
                }
                Rectangle { width: parent.width; height: 3; color: Theme.divider }
                Text {
                    objectName: "title"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.RichText
                    text: root.title
                    font.pixelSize: Theme.buttonTextSize
                    font.bold: true
                    color: Theme.textStrong
                }
                Text {
                    objectName: "description"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.RichText
                    text: root.description
                    lineHeight: 1.2
                    font.pixelSize: Theme.bodySize
                    color: Theme.textSoft
                }
                Row {
                    objectName: "timer"
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 16
                    Text { anchors.baseline: seconds.baseline; textFormat: Text.RichText; text: root.timerLeft; font.pixelSize: Theme.emphasisSize; color: Theme.textStrong }
                    Text { id: seconds; objectName: "seconds"; textFormat: Text.PlainText; text: root.timerText; font.pixelSize: Theme.countdownSize; font.bold: true; color: Theme.brand }
                    Text { anchors.baseline: seconds.baseline; textFormat: Text.RichText; text: root.timerSeconds; font.pixelSize: Theme.emphasisSize; color: Theme.textStrong }
                }
                Text {
                    objectName: "notice"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.RichText
                    text: root.notice
                    font.pixelSize: Theme.labelSize
                    color: Theme.textMuted
                }
                Grid {
                    id: buttons
                    width: parent.width
                    columns: root.landscape ? 2 : 1
                    columnSpacing: 40
                    rowSpacing: 40
                    readonly property real cell: (width - columnSpacing * (columns - 1)) / columns
                    DialogButton { objectName: "okButton"; width: buttons.cell; text: root.okText; buttonColor: Theme.brand; textColor: Theme.textOnBrand; onClicked: root.onOk() }
                    DialogButton { objectName: "cancelButton"; width: buttons.cell; text: root.cancelText; outlineWidth: 3; onClicked: root.onCancel() }
                }
            }
            CloseButton {
                objectName: "headerCancelButton"
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: -30
                drawnCross: true
                onClicked: root.onCancel()
            }
        }
    }
}
