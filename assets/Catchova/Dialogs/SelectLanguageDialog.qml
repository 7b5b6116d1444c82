import QtQuick
import QtQuick.Controls
import Catchova
import "../Templates"

SelectLanguageDialog {
    id: root
    anchors.fill: parent
    m_Caption: caption
    m_Description: description
    m_CloseButton: ok
    m_CloseButtonText: ok
    m_HeaderCloseButton: cross
    m_LanguageDropdown: dropdown

    Rectangle { anchors.fill: parent; color: "#80000000" }
    DialogCard {
        Column {
            width: parent.width
            spacing: 50
            Text {
                id: caption
                objectName: "caption"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 60
                font.bold: true
                color: "#222222"
            }
            Text {
                id: description
                objectName: "description"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 46
                color: "#444444"
            }
            ComboBox {
                id: dropdown
                objectName: "languageDropdown"
                width: parent.width
                height: 140
                font.pixelSize: 50
                background: Rectangle {
                    radius: 28
                    color: "#f6f6f6"
                    border.color: "#ff215d"
                    border.width: 4
                }
                indicator: Text {
                    x: dropdown.width - width - 44
                    anchors.verticalCenter: parent.verticalCenter
                    text: "▼"
                    font.pixelSize: 40
                    color: "#ff215d"
                }
                contentItem: Text {
                    leftPadding: 44
                    text: dropdown.displayText
                    font.pixelSize: 50
                    color: "#222222"
                    verticalAlignment: Text.AlignVCenter
                }
                delegate: ItemDelegate {
                    required property int index
                    required property string modelData
                    width: dropdown.width
                    height: 130
                    contentItem: Text { text: modelData; font.pixelSize: 48; leftPadding: 30; verticalAlignment: Text.AlignVCenter; color: "#222222" }
                    highlighted: dropdown.highlightedIndex === index
                }
            }
            DialogButton {
                id: ok
                objectName: "okButton"
                width: parent.width
                buttonColor: "#ff215d"
                textColor: "white"
                onClicked: root.setApplicationLanguage()
            }
        }
        Rectangle {
            id: cross
            objectName: "headerCloseButton"
            width: 110; height: 110; radius: 55
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: -30
            color: "#ff215d"
            border.color: "white"; border.width: 6
            Text { anchors.centerIn: parent; text: "✕"; color: "white"; font.pixelSize: 54; font.bold: true }
            MouseArea { anchors.fill: parent; onClicked: root.onHeaderClose() }
        }
    }
}
