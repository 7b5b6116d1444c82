import QtQuick
import Catchova
// The drawn looks name their parts (ids), so their background is built at once, not deferred.
// qmllint disable deferred-property-id

// One point pack: points and bonus on the left, the store's price on the right.
StorePurchaseButton {
    id: root
    // One cell of the purchase window's pack grid.
    readonly property Grid grid: parent as Grid
    width: grid ? (grid.width - (grid.columns - 1) * grid.columnSpacing) / grid.columns : 900
    height: 230

    TapButton {
        id: face
        objectName: "face"
        anchors.fill: parent
        text: root.pointText + " " + root.priceText
        nameFromData: true
        ringRadius: 40
        onClicked: root.onClicked()
        background: Rectangle {
            radius: 40
            color: face.pressed ? Theme.brandTint : "white"
            border.color: Theme.brandPale
            border.width: 4
            Column {
                anchors.left: parent.left
                anchors.leftMargin: 50
                anchors.right: price.left
                anchors.rightMargin: 30
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    objectName: "pointText"
                    width: parent.width
                    textFormat: Text.RichText
                    text: root.pointText
                    font.pixelSize: Theme.emphasisSize
                    font.bold: true
                    color: Theme.textStrong
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "bonusText"
                    visible: root.bonusShown
                    width: parent.width
                    text: root.bonusText
                    font.pixelSize: Theme.detailSize
                    font.bold: true
                    color: Theme.brand
                    elide: Text.ElideRight
                }
            }
            Rectangle {
                id: price
                objectName: "priceButton"
                anchors.right: parent.right
                anchors.rightMargin: 40
                anchors.verticalCenter: parent.verticalCenter
                width: 330
                height: 140
                radius: height / 2
                color: Theme.brand
                Text {
                    objectName: "priceText"
                    anchors.fill: parent
                    anchors.margins: 16
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 28
                    text: root.priceText
                    font.pixelSize: Theme.strongSize
                    font.bold: true
                    color: Theme.textOnBrand
                }
            }
        }
    }
}
