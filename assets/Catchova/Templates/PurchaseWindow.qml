import QtQuick
import Catchova

// The store's point packs over the current screen: header, the pack grid, the notes.
PurchaseWindow {
    id: root
    anchors.fill: parent
    m_LayoutGroup: grid

    // Taps never reach the screen under the window.
    MouseArea { anchors.fill: parent }
    Rectangle { anchors.fill: parent; color: Theme.brandTint }

    Rectangle {
        id: header
        objectName: "header"
        width: parent.width
        height: 230
        color: Theme.brand
        Text {
            objectName: "headerTitle"
            anchors.centerIn: parent
            width: parent.width - 2 * 200
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: root.headerText
            font.pixelSize: Theme.captionSize
            font.bold: true
            color: Theme.textOnBrand
        }
        TapButton {
            id: closeWindow
            objectName: "closeWindow"
            anchors.right: parent.right
            anchors.rightMargin: 40
            anchors.verticalCenter: parent.verticalCenter
            width: Theme.closeButtonSize
            height: width
            text: UiText.table.dialog_close
            ringRadius: width / 2
            onClicked: root.onClose()
            background: Rectangle {
                radius: width / 2
                color: "white"
                Text { anchors.centerIn: parent; text: "✕"; color: Theme.brand; font.pixelSize: Theme.closeGlyphSize; font.bold: true }
            }
        }
    }

    Flickable {
        id: page
        objectName: "storePage"
        visible: root.pageShown
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - (root.showMargine ? 120 : 40), root.landscape ? 2100 : 1060)
        contentHeight: body.height + 120
        clip: true
        Column {
            id: body
            y: 60
            width: page.width
            spacing: 50
            Text {
                objectName: "storePurchaseText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.storePurchaseText
                font.pixelSize: Theme.bodySize
                font.bold: true
                color: Theme.textStrong
            }
            Grid {
                id: grid
                objectName: "packGrid"
                width: parent.width
                columns: root.columns
                columnSpacing: 40
                rowSpacing: 36
            }
            Text {
                objectName: "footerNote"
                width: parent.width
                wrapMode: Text.Wrap
                text: root.footerNote
                font.pixelSize: Theme.labelSize
                color: Theme.textMuted
            }
            TapButton {
                id: footerLink
                objectName: "footerLink"
                visible: root.legalLinkShown
                width: parent.width
                height: implicitBackgroundHeight
                Accessible.role: Accessible.Link
                text: root.footerLink
                onClicked: root.onLegalNotice()
                background: Text {
                    horizontalAlignment: Text.AlignRight
                    text: root.footerLink
                    font.pixelSize: Theme.labelSize
                    font.underline: true
                    color: Theme.brand
                }
            }
        }
    }
}
