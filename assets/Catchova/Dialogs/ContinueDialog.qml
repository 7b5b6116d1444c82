import QtQuick
import Catchova

// Play again at once on the same booth, before the seconds run out.
ContinueDialog {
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
                    font.pixelSize: Theme.headlineSize
                    font.bold: true
                    color: Theme.brand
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
        }
    }
}
