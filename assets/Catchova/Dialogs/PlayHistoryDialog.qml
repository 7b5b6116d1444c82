import QtQuick
import Catchova
import "../Templates"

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

    Rectangle { anchors.fill: parent; color: "#80000000" }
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
                color: "#222222"
            }
            Rectangle { width: parent.width; height: 3; color: "#eeeeee" }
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
                    color: "#444444"
                }
            }
            DialogButton { id: okButton; objectName: "okButton"; width: parent.width; buttonColor: "#ff215d"; textColor: "white"; onClicked: root.onOk() }
            DialogButton { id: cancelButton; objectName: "cancelButton"; width: parent.width; outlineWidth: 3; onClicked: root.onCancel() }
        }
        Rectangle {
            id: headerCancel
            objectName: "headerCancelButton"
            width: 110; height: 110; radius: 55
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: -30
            color: "#ff215d"
            border.color: "white"; border.width: 6
            Text { anchors.centerIn: parent; text: "✕"; color: "white"; font.pixelSize: 54; font.bold: true }
            MouseArea { anchors.fill: parent; onClicked: root.onCancel() }
        }
    }
}
