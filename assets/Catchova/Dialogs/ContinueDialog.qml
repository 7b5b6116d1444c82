import QtQuick
import Catchova

// Play again at once on the same booth, before the seconds run out.
ContinueDialog {
    id: root
    anchors.fill: parent
    m_ViewObject: view

    Item {
        id: view
        objectName: "view"
        anchors.fill: parent
        Rectangle { anchors.fill: parent; color: Theme.scrim }
        DialogCard {
            Column {
                width: parent.width
                spacing: 50
                Text {
                    objectName: "description"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.RichText
                    text: root.description
                    lineHeight: 1.15
                    font.pixelSize: 76
                    font.bold: true
                    color: Theme.brand
                }
                DialogButton { objectName: "okButton"; width: parent.width; text: root.okText; buttonColor: Theme.brand; textColor: Theme.textOnBrand; onClicked: root.onOk() }
                DialogButton { objectName: "cancelButton"; width: parent.width; text: root.cancelText; outlineWidth: 3; onClicked: root.onCancel() }
            }
        }
    }
}
