import QtQuick
import Catchova

// The ways to charge points: in-app store, card, free.
ChargeDialog {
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
            }
            DialogButton {
                objectName: "storeChargeButton"
                visible: root.storeShown
                width: parent.width
                text: root.storeChargeText
                buttonColor: Theme.brand
                textColor: Theme.textOnBrand
                onClicked: root.onStoreCharge()
            }
            DialogButton {
                objectName: "cardChargeButton"
                visible: root.cardShown
                width: parent.width
                text: root.cardChargeText
                buttonColor: Theme.brand
                textColor: Theme.textOnBrand
                onClicked: root.onCardCharge()
            }
            DialogButton {
                objectName: "freePointButton"
                visible: root.freeShown
                width: parent.width
                text: root.freePointText
                buttonColor: Theme.pointButton
                textColor: Theme.textOnBrand
                onClicked: root.onFreePoint()
            }
            DialogButton {
                objectName: "cancelButton"
                width: parent.width
                text: root.cancelText
                outlineWidth: 3
                onClicked: root.onCancel()
            }
        }
    }
}
