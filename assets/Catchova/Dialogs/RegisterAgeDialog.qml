import QtQuick
import QtQuick.Controls
import Catchova

// Birth year and month, asked once before the first purchase.
RegisterAgeDialog {
    id: root
    anchors.fill: parent

    Rectangle { anchors.fill: parent; color: Theme.scrim }
    DialogCard {
        id: card
        width: turned ? turnedWidth : Math.min(parent.width - 120, 960)
        Column {
            width: parent.width
            spacing: card.turned ? 24 : 44
            Text {
                objectName: "caption"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.caption
                font.pixelSize: Theme.captionSize
                font.bold: true
                color: Theme.textStrong
            }
            Text {
                objectName: "description"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineHeight: 1.2
                text: root.description
                font.pixelSize: Theme.bodySize
                color: Theme.textSoft
            }
            Row {
                width: parent.width
                spacing: 40
                ComboBox {
                    objectName: "yearDropdown"
                    width: (parent.width - parent.spacing) * 0.56
                    height: 140
                    font.pixelSize: Theme.bodySize
                    model: root.years
                    currentIndex: root.yearIndex
                    onActivated: (index) => root.yearIndex = index
                    Accessible.name: root.years.length > 0 ? root.years[0] : ""
                }
                ComboBox {
                    objectName: "monthDropdown"
                    width: (parent.width - parent.spacing) * 0.44
                    height: 140
                    font.pixelSize: Theme.bodySize
                    model: root.months
                    currentIndex: root.monthIndex
                    onActivated: (index) => root.monthIndex = index
                    Accessible.name: root.months.length > 0 ? root.months[0] : ""
                }
            }
            Text {
                objectName: "errorText"
                visible: root.errorShown
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.errorText
                font.pixelSize: Theme.detailSize
                color: Theme.brand
            }
            Text {
                objectName: "caution"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.caution
                font.pixelSize: Theme.detailSize
                font.bold: true
                color: Theme.brandPressed
            }
            DialogButton {
                objectName: "okButton"
                width: parent.width
                text: root.okText
                buttonColor: Theme.brand
                textColor: Theme.textOnBrand
                onClicked: root.onOk()
            }
        }
        CloseButton {
            id: close
            objectName: "headerCloseButton"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: -30
            buttonColor: Theme.brandDeep
            onClicked: root.onHeaderClose()
        }
    }
}
