import QtQuick
import Catchova
// The drawn looks name their parts (ids), so their background is built at once, not deferred.
// qmllint disable deferred-property-id

// One catalogue tile. Designed at 500 × 720; the layout gives it the cell size (same aspect)
// and everything scales with the width.
PrizeElement {
    id: root
    width: 500
    height: 650
    readonly property real u: width / 500

    // Soft shadow under the card.
    Rectangle {
        x: 4 * root.u; y: 10 * root.u
        width: root.width - 8 * root.u; height: root.height - 8 * root.u
        radius: Theme.tileRadius * root.u
        color: Theme.tileShadow
    }

    TapButton {
        id: card
        objectName: "tileButton"
        width: root.width
        height: root.height - 10 * root.u
        scale: card.pressed ? 0.97 : 1.0
        Behavior on scale { NumberAnimation { duration: 80 } }
        text: root.prizeName
        nameFromData: true
        ringRadius: Theme.tileRadius * root.u
        onClicked: root.onTapped()
        background: Rectangle {
            radius: Theme.tileRadius * root.u
            color: Theme.tileSurface

            // The picture, square, with the state ribbon, badge and booth number over it.
            Item {
                id: pictureArea
                x: 16 * root.u; y: 16 * root.u
                width: card.width - 32 * root.u
                // Square-ish; a shorter cell (turned screen) gives the texts their room first.
                height: Math.min(width * 0.84, card.height - 240 * root.u)
                Rectangle {
                    anchors.fill: parent
                    radius: (Theme.tileRadius - 12) * root.u
                    color: Theme.tilePictureBack
                }
                // Placeholder while there is no picture: a claw over a ball.
                Item {
                    anchors.centerIn: parent
                    width: 160 * root.u; height: 160 * root.u
                    visible: !picture.visible || picture.status !== Image.Ready
                    opacity: 0.35
                    Rectangle { x: 76 * root.u; y: 0; width: 8 * root.u; height: 56 * root.u; color: Theme.brand }
                    Rectangle { x: 40 * root.u; y: 50 * root.u; width: 80 * root.u; height: 14 * root.u; radius: 7 * root.u; color: Theme.brand }
                    Rectangle { x: 44 * root.u; y: 56 * root.u; width: 10 * root.u; height: 40 * root.u; radius: 5 * root.u; rotation: 15; color: Theme.brand }
                    Rectangle { x: 106 * root.u; y: 56 * root.u; width: 10 * root.u; height: 40 * root.u; radius: 5 * root.u; rotation: -15; color: Theme.brand }
                    Rectangle { x: 52 * root.u; y: 96 * root.u; width: 56 * root.u; height: 56 * root.u; radius: 28 * root.u; color: Theme.brandPale }
                }
                Image {
                    id: picture
                    objectName: "tilePicture"
                    anchors.fill: parent
                    anchors.margins: 6 * root.u
                    source: root.pictureSource
                    visible: root.pictureLoaded
                    asynchronous: true
                    // The downloader keeps the pictures; the item need not keep a second copy.
                    cache: false
                    fillMode: Image.PreserveAspectFit
                    sourceSize.width: 320
                    sourceSize.height: 320
                    smooth: true
                }
                // Booth state ribbon (refilling, maintenance).
                Item {
                    objectName: "stateOverlay"
                    visible: root.stateShown
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 24 * root.u
                    height: 64 * root.u
                    AnimatedImage {
                        anchors.fill: parent
                        source: root.stateSource
                        playing: parent.visible
                        fillMode: Image.Stretch
                    }
                    Rectangle { anchors.centerIn: parent; width: stateLabel.implicitWidth + 40 * root.u; height: 48 * root.u; radius: 24 * root.u; color: Theme.ribbonShade }
                    Text {
                        id: stateLabel
                        anchors.centerIn: parent
                        text: root.stateIsMaintenance ? UiText.table.cover_mainte_word : UiText.table.cover_replenish_word
                        color: Theme.ribbonText
                        font.pixelSize: Theme.smallSize * root.u
                        font.bold: true
                    }
                }
                // Badge (usually an animated GIF).
                Item {
                    objectName: "badge"
                    visible: root.badgeShown
                    x: -6 * root.u; y: 10 * root.u
                    width: 168 * root.u; height: 70 * root.u
                    AnimatedImage {
                        anchors.fill: parent
                        visible: root.badgeAnimated
                        source: root.badgeAnimated ? root.badgeSource : ""
                        playing: visible
                        fillMode: Image.PreserveAspectFit
                    }
                    Image {
                        anchors.fill: parent
                        visible: !root.badgeAnimated
                        source: root.badgeAnimated ? "" : root.badgeSource
                        // The downloader keeps the picture; no second copy in Qt's picture cache.
                        cache: false
                        fillMode: Image.PreserveAspectFit
                    }
                }
                // Booth number.
                Rectangle {
                    visible: root.textsShown
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 12 * root.u
                    width: boothNumber.implicitWidth + 32 * root.u
                    height: 52 * root.u
                    radius: 26 * root.u
                    color: Theme.tileChip
                    Text {
                        id: boothNumber
                        objectName: "boothNumber"
                        anchors.centerIn: parent
                        text: root.boothNumberText
                        color: Theme.tileChipText
                        font.pixelSize: Theme.smallSize * root.u
                        font.bold: true
                    }
                }
            }

            Column {
                x: 26 * root.u
                anchors.top: pictureArea.bottom
                anchors.topMargin: 14 * root.u
                width: card.width - 52 * root.u
                spacing: 6 * root.u
                visible: root.textsShown
                Text {
                    objectName: "prizeName"
                    width: parent.width
                    height: 88 * root.u
                    text: root.prizeName
                    color: Theme.textStrong
                    font.pixelSize: Theme.noteSize * root.u
                    font.bold: true
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    lineHeight: 0.85
                }
                Text {
                    objectName: "boothType"
                    width: parent.width
                    text: root.boothTypeText
                    color: Theme.textMuted
                    font.pixelSize: Theme.tinySize * root.u
                    elide: Text.ElideRight
                }
                Row {
                    spacing: 14 * root.u
                    // As tall as the price needs in the app's font, so it never rides up over the booth type.
                    height: Math.max(60 * root.u, price.height)
                    // The price's markup has its own sizes; it is scaled as a whole.
                    Item {
                        id: price
                        readonly property real s: root.u * 1.3
                        anchors.bottom: parent.bottom
                        width: points.implicitWidth * s
                        height: points.implicitHeight * s
                        Text {
                            id: points
                            objectName: "points"
                            text: root.pointText
                            textFormat: Text.RichText
                            scale: parent.s
                            transformOrigin: Item.TopLeft
                        }
                    }
                    Rectangle {
                        objectName: "tickets"
                        visible: root.ticketShown
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 6 * root.u
                        width: ticketRow.implicitWidth + 28 * root.u
                        height: 44 * root.u
                        radius: 10 * root.u
                        color: Theme.ticketGold
                        Row {
                            id: ticketRow
                            anchors.centerIn: parent
                            spacing: 8 * root.u
                            // A ticket: a stub with a notch.
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 30 * root.u; height: 20 * root.u; radius: 3 * root.u
                                color: Theme.tileSurface
                                Rectangle { x: 9 * root.u; width: 2 * root.u; height: parent.height; color: Theme.ticketGold }
                            }
                            Text {
                                objectName: "ticketText"
                                text: root.ticketText
                                color: Theme.ticketGoldText
                                font.pixelSize: Theme.smallSize * root.u
                                font.bold: true
                            }
                        }
                    }
                }
            }

        }
    }
}
