pragma ComponentBehavior: Bound
import QtQuick
import Catchova

// The offerwall's page: what each offer gives and a button to take it.
OfferwallPage {
    id: root
    anchors.fill: parent

    Rectangle { anchors.fill: parent; color: Theme.scrim }
    DialogCard {
        Column {
            width: parent.width
            spacing: 44
            Text {
                objectName: "caption"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.caption
                font.pixelSize: Theme.captionSize
                font.bold: true
                color: Theme.textStrong
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "description"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.description
                font.pixelSize: Theme.bodySize
                color: Theme.textSoft
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "emptyText"
                visible: root.offers.length === 0
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.emptyText
                font.pixelSize: Theme.bodySize
                color: Theme.textSoft
            }
            Repeater {
                model: root.offers
                delegate: Rectangle {
                    id: offer
                    objectName: "offer_" + modelData.id
                    required property var modelData
                    required property int index
                    width: parent.width
                    height: Math.max(200, offerText.implicitHeight + 60)
                    radius: 32
                    color: Theme.panelBack
                    border.color: Theme.pointButton
                    border.width: 4
                    Column {
                        id: offerText
                        anchors.left: parent.left
                        anchors.right: take.left
                        anchors.margins: 40
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Text {
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: offer.modelData.title
                            font.pixelSize: Theme.bodySize
                            font.bold: true
                            color: Theme.textStrong
                        }
                        Text {
                            width: parent.width
                            text: offer.modelData.pointsText
                            font.pixelSize: Theme.bodySize
                            color: Theme.panelCaption
                        }
                    }
                    DialogButton {
                        id: take
                        objectName: "takeOffer"
                        anchors.right: parent.right
                        anchors.rightMargin: 30
                        anchors.verticalCenter: parent.verticalCenter
                        width: 300
                        height: 140
                        enabled: !offer.modelData.done && !root.busy
                        text: offer.modelData.buttonText
                        buttonColor: offer.modelData.done ? "#dddddd" : Theme.pointButton
                        textColor: offer.modelData.done ? Theme.textSoft : Theme.textOnBrand
                        onClicked: root.onOffer(offer.index)
                    }
                }
            }
            Text {
                objectName: "message"
                visible: root.message.length > 0
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.message
                font.pixelSize: Theme.bodySize
                font.bold: true
                color: Theme.brand
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            DialogButton {
                objectName: "closeButton"
                width: parent.width
                text: root.closeText
                outlineWidth: 3
                onClicked: root.onClose()
            }
        }
    }
}
