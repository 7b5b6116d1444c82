pragma ComponentBehavior: Bound
import QtQuick
import Catchova
// The drawn looks name their parts (ids), so their background is built at once, not deferred.
// qmllint disable deferred-property-id

// One booth: the live video first and large, the play button and controls in thumb reach
// (bottom third in portrait, the right side in landscape), counts, price and the prize above.
SceneGame {
    id: root
    anchors.fill: parent
    m_Video: cameraView.video
    m_Cover: cover
    m_CameraController: cameraView.cameraSwitch
    m_Controllers: controls
    m_AssistButton: assist
    m_TicketPopUp: ticketPopUp
    // Arrows and Space that no control took steer the crane.
    Keys.forwardTo: [controls]

    readonly property bool wide: safe.width > safe.height
    readonly property real videoWidth: wide ? Math.min(safe.width * 0.56, (safe.height - 40) * 4 / 3) : safe.width
    readonly property real videoHeight: videoWidth * 3 / 4

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.playBackgroundTop }
            GradientStop { position: 1.0; color: Theme.playBackgroundBottom }
        }
    }

    // The platform's safe area: the background runs under a notch and a home indicator, the
    // screen's parts stay out of them.
    SafeAreaCanvas {
        anchors.fill: parent
        m_Panel: safe
    }

    Item {
        id: safe
        objectName: "gameSafeArea"
        // Placed by the canvas.

        // The header: back, the booth, the balance.
        Item {
            id: header
            width: root.wide ? (safe.width - root.videoWidth) / 2 : safe.width
            height: 190
            TapButton {
                id: backButton
                objectName: "gameBackButton"
                anchors.left: parent.left
                anchors.leftMargin: 36
                anchors.verticalCenter: parent.verticalCenter
                width: 132
                height: 132
                text: UiText.table.game_back
                ringRadius: 66
                onClicked: root.onPrevButtonClicked()
                background: Rectangle {
                    radius: 66
                    color: backButton.pressed ? Theme.brandPressed : Theme.brand
                    Text { anchors.fill: parent; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter; fontSizeMode: Text.VerticalFit; text: "‹"; color: Theme.textOnBrand; font.pixelSize: Theme.glyphSize; font.bold: true }
                }
            }
            Column {
                anchors.left: backButton.right
                anchors.leftMargin: 28
                anchors.right: parent.right
                anchors.rightMargin: root.wide ? 24 : 486
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text {
                    objectName: "boothLabel"
                    width: parent.width
                    text: root.boothLabel
                    color: Theme.textOnBrand
                    font.pixelSize: Theme.captionSize
                    font.bold: true
                    // The booth number must stay whole: the label shrinks before it elides.
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 34
                    elide: Text.ElideRight
                }
                Text {
                    width: parent.width
                    text: root.machineName
                    visible: text !== ""
                    color: Theme.playTextSoft
                    font.pixelSize: Theme.labelSize
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 28
                    elide: Text.ElideRight
                }
            }
        }
        Rectangle {
            id: balance
            objectName: "pointBalance"
            x: root.wide ? 36 : safe.width - width - 36
            y: root.wide ? header.height + 10 : (header.height - height) / 2
            width: balanceText.implicitWidth + 80
            height: 100
            radius: 50
            color: Theme.playChip
            Text {
                id: balanceText
                anchors.centerIn: parent
                text: root.points + " " + UiText.table.icp
                color: Theme.textOnBrand
                font.pixelSize: Theme.bodySize
                font.bold: true
            }
        }

        // The inquiry page of this booth.
        InquiryButton {
            objectName: "gameContactButton"
            x: root.wide ? balance.x + balance.width + 24 : balance.x - width - 24
            y: root.wide ? balance.y + (balance.height - height) / 2 : (header.height - height) / 2
        }

        // The live video with the camera switch, the cover and the camera fault notice.
        Item {
            id: stage
            x: root.wide ? (safe.width - root.videoWidth) / 2 : 0
            y: root.wide ? (safe.height - root.videoHeight) / 2 : header.height
            width: root.videoWidth
            height: root.videoHeight
            // The covers' light stays on the picture, off the controls and the booth's facts.
            clip: true
            CameraView {
                id: cameraView
                anchors.fill: parent
            }
            Rectangle {
                objectName: "cameraErrorNotice"
                anchors.fill: parent
                visible: root.cameraError
                color: Theme.scrim
                Text {
                    anchors.centerIn: parent
                    width: parent.width - 120
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: UiText.table.game_camera_error
                    color: Theme.textOnBrand
                    font.pixelSize: Theme.captionSize
                    font.bold: true
                }
            }
            // Which cover the visit asks for.
            GameCover {
                id: cover
                objectName: "gameCover"
                requestedType: root.session.cover
            }
            ClipSaveBar {
                objectName: "clipSaveBar"
                anchors.horizontalCenter: parent.horizontalCenter
                // Along the video's top (its foot holds the camera buttons), below the win's text.
                anchors.top: parent.top
                anchors.topMargin: winHandOver.visible ? winHandOver.height + 48 : 24
                shown: root.clipSaveShown && root.session.cover !== CoverTypes.None
                saver: root.clip
                onSaveClicked: root.onSaveClip()
            }
            // After a win: what happens to the prize.
            Rectangle {
                id: winHandOver
                objectName: "winHandOver"
                visible: cover.shownType === CoverTypes.WIN
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: 24
                width: parent.width - 48
                height: winText.implicitHeight + 40
                radius: 24
                color: "#cc000000"
                Text {
                    id: winText
                    anchors.centerIn: parent
                    width: parent.width - 48
                    text: UiText.table.game_win_prize_text
                    color: "white"
                    font.pixelSize: Theme.bodySize
                    font.bold: true
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
            }
            // Connection figures, while switched on in the side menu; on a dark plate so they read
            // over any picture.
            Rectangle {
                visible: LatencyOverlay.enabled && root.latencyText !== ""
                x: 16
                y: 40
                width: latency.implicitWidth + 32
                height: latency.implicitHeight + 20
                radius: 12
                color: "#b3000000"
                Text {
                    id: latency
                    objectName: "latencyOverlay"
                    x: 16
                    y: 10
                    text: root.latencyText
                    color: "#7CFC00"
                    font.pixelSize: Theme.detailSize
                    font.family: "monospace"
                }
            }
            UseTicketPopUpView {
                id: ticketPopUp
                objectName: "ticketPopUp"
                // Above the cover's badge (the start cover shows while it is up), not over it,
                // and clear of the camera buttons along the video's foot.
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: 24
                scale: Math.min(1, (parent.width - 48) / width)
            }
        }
        // Staff assistance, on assist booths only.
        AssistControl {
            id: assist
            objectName: "assistButton"
            visible: root.assistShown
            x: root.wide ? stage.x + stage.width + (safe.width - stage.x - stage.width - width) / 2 : safe.width - width - 36
            y: root.wide ? 130 : stage.y + stage.height + 36
        }

        // The booth's facts: prize, queue, audience, price.
        Column {
            id: info
            x: root.wide ? 36 : 40
            y: root.wide ? balance.y + balance.height + 40 : stage.y + stage.height + 36
            width: root.wide ? (safe.width - root.videoWidth) / 2 - 72 : safe.width - 80
            spacing: 28
            // Landscape play: the left thumb's control stands here.
            visible: !(root.wide && root.session.controlsShown)

            Item {
                width: parent.width
                height: root.wide ? 150 + 24 + 120 : 150
                // The prize picture: a tap opens the prize's details.
                TapButton {
                    id: prizeButton
                    objectName: "prizeButton"
                    width: 150
                    height: 150
                    scale: prizeButton.pressed ? 0.94 : 1.0
                    Behavior on scale { NumberAnimation { duration: 80 } }
                    text: UiText.table.game_prize_info
                    ringRadius: 36
                    onClicked: root.onPrizeButton()
                    background: Rectangle {
                        radius: 36
                        color: Theme.surface
                        border.width: 6
                        border.color: prizeButton.pressed ? Theme.brandPressed : Theme.brand
                        RemotePicture { id: prizePicture; url: root.prizeImage }
                        Image {
                            anchors.fill: parent
                            anchors.margins: 14
                            source: prizePicture.status === RemotePicture.Ready ? prizePicture.source : ""
                            // The downloader keeps the picture; no second copy in Qt's picture cache.
                            cache: false
                            fillMode: Image.PreserveAspectFit
                            asynchronous: true
                        }
                        Rectangle {
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            // Inside the button, so the whole button is the one target.
                            anchors.margins: 4
                            width: 60; height: 60; radius: 30
                            color: Theme.brandDeep
                            border.width: 4
                            border.color: Theme.surface
                            Text { anchors.centerIn: parent; text: "i"; color: Theme.textOnBrand; font.pixelSize: Theme.detailSize; font.bold: true; font.italic: true }
                        }
                    }
                }
                // Landscape: the button's caption beside it (the title goes full width below).
                Text {
                    visible: root.wide
                    anchors.left: prizeButton.right
                    anchors.leftMargin: 28
                    anchors.right: parent.right
                    anchors.verticalCenter: prizeButton.verticalCenter
                    text: UiText.table.game_prize_info
                    color: Theme.playTextSoft
                    font.pixelSize: Theme.detailSize
                    font.bold: true
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                // The prize title: a ticker when it is longer than its plate.
                Rectangle {
                    id: titleSlot
                    objectName: "prizeTitleSlot"
                    x: root.wide ? 0 : prizeButton.width + 24
                    y: root.wide ? prizeButton.height + 24 : (prizeButton.height - height) / 2
                    width: parent.width - x
                    height: 120
                    radius: 60
                    color: Theme.playPanel
                    clip: true
                    TickerText {
                        id: title
                        objectName: "prizeTitle"
                        anchors.centerIn: parent
                        width: parent.width - 80
                        horizontalAlignment: Text.AlignHCenter
                        text: root.prizeTitle
                        color: Theme.textOnBrand
                        font.pixelSize: Theme.emphasisSize
                        font.bold: true
                    }
                }
            }
            Flow {
                width: parent.width
                spacing: 24
                Rectangle {
                    width: queueRow.implicitWidth + 60; height: 96; radius: 48
                    color: Theme.playChip
                    Row {
                        id: queueRow
                        anchors.centerIn: parent
                        spacing: 16
                        Text { text: UiText.table.game_queue; color: Theme.playTextSoft; font.pixelSize: Theme.detailSize }
                        Text { objectName: "entryCount"; text: root.entries; color: Theme.textOnBrand; font.pixelSize: Theme.fieldSize; font.bold: true }
                    }
                }
                Rectangle {
                    width: audienceRow.implicitWidth + 60; height: 96; radius: 48
                    color: Theme.playChip
                    Row {
                        id: audienceRow
                        anchors.centerIn: parent
                        spacing: 16
                        Text { text: UiText.table.audience; color: Theme.playTextSoft; font.pixelSize: Theme.detailSize }
                        Text { objectName: "audienceCount"; text: root.audience; color: Theme.textOnBrand; font.pixelSize: Theme.fieldSize; font.bold: true }
                    }
                }
            }
            Flow {
                width: parent.width
                spacing: 24
                Rectangle {
                    objectName: "priceBadge"
                    width: priceRow.implicitWidth + 70; height: 110; radius: 55
                    color: Theme.surface
                    Row {
                        id: priceRow
                        anchors.centerIn: parent
                        spacing: 14
                        Text { text: root.priceText; color: Theme.brand; font.pixelSize: Theme.buttonTextSize; font.bold: true }
                        Text { text: UiText.table.one_play; color: Theme.textSoft; font.pixelSize: Theme.labelSize; anchors.baseline: parent.children[0].baseline }
                    }
                }
                Rectangle {
                    visible: root.ticketShown
                    width: ticketRow.implicitWidth + 70; height: 110; radius: 55
                    color: Theme.ticketGold
                    Row {
                        id: ticketRow
                        anchors.centerIn: parent
                        spacing: 14
                        // A drawn ticket: a stub with a perforation.
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 70; height: 46; radius: 8
                            color: Theme.brand
                            Rectangle { x: 46; y: 6; width: 4; height: 34; color: Theme.ticketGold }
                        }
                        Text { text: "× " + root.ticketPrice; color: Theme.textStrong; font.pixelSize: Theme.strongSize; font.bold: true }
                    }
                }
            }
        }

        // The controls' area: the play button until a play runs, then the crane controls.
        Item {
            id: controlsArea
            objectName: "controlsArea"
            x: root.wide ? stage.x + stage.width : 0
            y: root.wide ? 0 : info.y + info.height + 20
            width: root.wide ? safe.width - x : safe.width
            height: root.wide ? safe.height - footerSlot.height : footerSlot.y - y - 40

            // A lost connection: one tap leaves the booth and enters it again.
            TapButton {
                id: reenterButton
                objectName: "reenterButton"
                // Where the play button stands: it is the way on while the booth is offline.
                visible: root.session.reenterShown
                anchors.centerIn: parent
                width: Math.min(parent.width - 120, 760)
                height: 230
                text: reenterLabel.text
                ringRadius: height / 2
                onClicked: root.onReenterButton()
                background: Rectangle {
                    radius: height / 2
                    color: reenterButton.pressed ? Theme.brandPressed : Theme.brand
                    border.width: 6
                    border.color: "white"
                    Text {
                        id: reenterLabel
                        anchors.centerIn: parent
                        text: UiText.table.game_reenter_button
                        color: Theme.textOnBrand
                        font.pixelSize: Theme.headlineSize
                        font.bold: true
                    }
                }
            }
            TapButton {
                id: playButton
                objectName: "playButton"
                anchors.centerIn: parent
                width: Math.min(parent.width - 120, 760)
                height: 230
                visible: !root.session.controlsShown && !root.session.reenterShown
                // A press starts a play only when the visit allows one.
                readonly property bool ready: root.session.playReady
                scale: playButton.pressed && ready ? 0.96 : 1.0
                Behavior on scale { NumberAnimation { duration: 80 } }
                text: playLabel.text
                ringRadius: height / 2
                onClicked: root.onPlayButton()
                background: Rectangle {
                    radius: height / 2
                    color: !playButton.ready ? Theme.playDisabled : (playButton.pressed ? Theme.brandPressed : Theme.brand)
                    border.width: 8
                    border.color: playButton.ready ? Theme.brandPale : "transparent"
                    Text {
                        id: playLabel
                        anchors.centerIn: parent
                        width: parent.width - 80
                        horizontalAlignment: Text.AlignHCenter
                        text: root.session.vipOnly ? UiText.table.game_vip_only
                                                   : (playButton.ready ? UiText.table.game_play_button : UiText.table.game_waiting)
                        color: Theme.textOnBrand
                        font.pixelSize: playButton.ready ? Theme.playButtonTextSize : Theme.buttonTextSize
                        font.bold: true
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 36
                    }
                }
            }
            Text {
                objectName: "nowPlaying"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: 10
                visible: root.session.controlsShown
                text: UiText.table.game_now_playing
                color: Theme.brandPale
                font.pixelSize: Theme.emphasisSize
                font.bold: true
            }
        }

        // The crane controls of this machine model, while a play runs: in portrait over the play
        // area, in landscape over the whole screen so each thumb has its side.
        CraneControls {
            id: controls
            objectName: "craneControls"
            x: root.wide ? 0 : controlsArea.x
            y: root.wide ? 0 : controlsArea.y
            width: root.wide ? safe.width : controlsArea.width
            height: root.wide ? safe.height - footerSlot.height : controlsArea.height
            visible: root.session.controlsShown
        }

        // The footer's slot (balance, charge, contact); the footer sets its own height here.
        Item {
            id: footerSlot
            objectName: "footerSlot"
            anchors.bottom: parent.bottom
            width: safe.width
            height: 0
        }
    }
}
