pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Catchova

SelectLanguageDialog {
    id: root
    anchors.fill: parent
    m_Caption: caption
    m_Description: description
    m_CloseButton: ok
    m_CloseButtonText: ok
    m_HeaderCloseButton: cross
    m_LanguageDropdown: dropdown

    Rectangle { anchors.fill: parent; color: Theme.scrim }
    DialogCard {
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
            }
            Text {
                id: description
                objectName: "description"
                // A table whose description only repeats the title shows the title once.
                visible: text !== "" && text !== caption.text
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: Theme.bodySize
                color: Theme.textSoft
            }
            ComboBox {
                id: dropdown
                objectName: "languageDropdown"
                width: parent.width
                height: 140
                font.pixelSize: Theme.emphasisSize
                background: Rectangle {
                    radius: Theme.fieldRadius
                    color: Theme.field
                    border.color: Theme.brand
                    border.width: 4
                }
                indicator: Text {
                    x: dropdown.width - width - 44
                    anchors.verticalCenter: parent.verticalCenter
                    text: "▼"
                    font.pixelSize: Theme.detailSize
                    color: Theme.brandDeep
                }
                contentItem: Text {
                    leftPadding: 44
                    text: dropdown.displayText
                    font.pixelSize: Theme.emphasisSize
                    color: Theme.textStrong
                    verticalAlignment: Text.AlignVCenter
                }
                delegate: ItemDelegate {
                    id: choice
                    required property int index
                    required property string modelData
                    width: dropdown.width
                    height: 130
                    contentItem: Text { text: choice.modelData; font.pixelSize: Theme.emphasisSize; leftPadding: 30; verticalAlignment: Text.AlignVCenter; color: Theme.textStrong }
                    highlighted: dropdown.highlightedIndex === index
                }
            }
            DialogButton {
                id: ok
                objectName: "okButton"
                width: parent.width
                buttonColor: Theme.brand
                textColor: Theme.textOnBrand
                onClicked: root.setApplicationLanguage()
            }
        }
        CloseButton {
            id: cross
            objectName: "headerCloseButton"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: -30
            onClicked: root.onHeaderClose()
        }
    }
}
