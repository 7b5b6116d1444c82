pragma ComponentBehavior: Bound
import QtQuick
import Catchova

// What asking the staff for help does, before asking.
AssistDialog {
    id: root
    anchors.fill: parent
    // Landscape: a wider card with the buttons side by side; never taller than the screen.
    readonly property bool landscape: width > height

    Rectangle { anchors.fill: parent; color: Theme.scrim }
    DialogCard {
        width: root.landscape ? Math.min(root.width - 200, 1500) : Math.min(root.width - 120, 960)
        scale: Math.min(1, (root.height - 40) / Math.max(1, height))
        Column {
            width: parent.width
            spacing: 50
            Text {
                objectName: "caption"
                x: Theme.captionInset
                width: parent.width - 2 * Theme.captionInset
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.RichText
                text: root.caption
                font.pixelSize: Theme.captionSize
                font.bold: true
                color: Theme.textStrong
            }
            Rectangle { width: parent.width; height: 3; color: Theme.divider }
            // One row per point or note, its marker hanging so a wrapped line starts under the
            // text, not at the margin.
            Column {
                objectName: "description"
                width: parent.width
                spacing: 6
                Repeater {
                    model: root.descriptionRows
                    delegate: Item {
                        id: row
                        required property var modelData
                        readonly property real indent: row.modelData.level * 44
                        width: parent.width
                        height: Math.max(rowText.implicitHeight, 20)
                        Text {
                            x: row.indent
                            visible: text !== ""
                            text: row.modelData.marker
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fieldSize
                            color: Theme.textSoft
                        }
                        Text {
                            id: rowText
                            x: row.indent + (row.modelData.marker !== "" ? 52 : 0)
                            width: parent.width - x
                            wrapMode: Text.Wrap
                            textFormat: Text.RichText
                            text: row.modelData.text
                            font.pixelSize: row.modelData.level > 0 ? Theme.labelSize : Theme.fieldSize
                            color: Theme.textSoft
                        }
                    }
                }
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
