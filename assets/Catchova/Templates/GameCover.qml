import QtQuick
import Catchova

// The play screen's cover over the live video: one picture per booth state or play result.
// The play screen calls UpdateCover(type, autoHide, isSoldOut) and HideCover().
CoverImage {
    id: cover
    anchors.fill: parent
    m_CoverImage: pictures
    m_CoverTitle: title
    readonly property real unit: Math.min(width, height) / 100
    readonly property bool landscape: width >= height
    // The message's sizes are written for a 14 px body text.
    titleSizeScale: cover.unit * (cover.landscape ? 4.6 : 4.4) / 14
    m_CoverList: [
        CoverTypeSprite { m_CoverType: CoverTypes.DISCONNECT; m_CoverSprite: disconnect },
        CoverTypeSprite { m_CoverType: CoverTypes.LOSE; m_CoverSprite: lose },
        CoverTypeSprite { m_CoverType: CoverTypes.MAINTE; m_CoverSprite: mainte },
        CoverTypeSprite { m_CoverType: CoverTypes.GAME_START; m_CoverSprite: gameStart },
        CoverTypeSprite { m_CoverType: CoverTypes.TIMER_OVER; m_CoverSprite: timerOver },
        CoverTypeSprite { m_CoverType: CoverTypes.WIN; m_CoverSprite: win },
        CoverTypeSprite { m_CoverType: CoverTypes.SOLD_OUT; m_CoverSprite: soldOut },
        CoverTypeSprite { m_CoverType: CoverTypes.REPLENISH; m_CoverSprite: replenish }
    ]

    Item {
        id: pictures
        anchors.fill: parent

        CoverBadge {
            id: disconnect
            objectName: "coverDisconnect"
            word: UiText.table.cover_disconnect_word
            subtitle: UiText.table.cover_disconnect_subtitle
            accent: "#5c6470"
            scrim: 0.78
        }
        CoverBadge {
            id: lose
            objectName: "coverLose"
            word: UiText.table.cover_lose_word
            subtitle: UiText.table.cover_lose_subtitle
            accent: "#3d7bd9"
            scrim: 0.45
        }
        CoverBadge {
            id: mainte
            objectName: "coverMainte"
            word: UiText.table.cover_mainte_word
            subtitle: UiText.table.cover_mainte_subtitle
            accent: "#e0a100"
            accentDark: "#6b4b00"
            scrim: 0.72
            CoverStripes {}
        }
        CoverBadge {
            id: gameStart
            objectName: "coverGameStart"
            word: UiText.table.cover_game_start_word
            subtitle: UiText.table.cover_game_start_subtitle
            accent: Theme.brand
            scrim: 0.25
        }
        CoverBadge {
            id: timerOver
            objectName: "coverTimerOver"
            word: UiText.table.cover_timer_over_word
            subtitle: UiText.table.cover_timer_over_subtitle
            accent: "#ff7a00"
            scrim: 0.45
        }
        CoverBadge {
            id: win
            objectName: "coverWin"
            word: UiText.table.cover_win_word
            subtitle: UiText.table.cover_win_subtitle
            accent: "#ffb400"
            accentDark: "#9a4d00"
            scrim: 0.35
            CoverRays {}
        }
        CoverBadge {
            id: soldOut
            objectName: "coverSoldOut"
            word: UiText.table.cover_sold_out_word
            subtitle: ""
            accent: "#ff0066"
            scrim: 0.8
            // Room for the message below.
            lift: cover.landscape ? 24 : 16
            plateHeight: cover.landscape ? 30 : 34
        }
        CoverBadge {
            id: replenish
            objectName: "coverReplenish"
            word: UiText.table.cover_replenish_word
            subtitle: UiText.table.cover_replenish_subtitle
            accent: "#1fa463"
            scrim: 0.7
        }
    }

    // The sold-out message under its badge.
    Rectangle {
        id: title
        objectName: "coverTitle"
        visible: false
        anchors.horizontalCenter: parent.horizontalCenter
        // Just below the sold-out badge.
        y: cover.height / 2 + cover.unit * (soldOut.plateHeight / 2 - soldOut.lift + 3)
        width: Math.min(cover.width * 0.92, cover.unit * (cover.landscape ? 150 : 92))
        height: titleText.implicitHeight + cover.unit * 6
        radius: cover.unit * 4
        color: Qt.rgba(1, 1, 1, 0.94)
        Text {
            id: titleText
            anchors.centerIn: parent
            width: parent.width - cover.unit * 6
            textFormat: Text.RichText
            text: cover.titleText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: cover.unit * (cover.landscape ? 4.6 : 4.4)
            color: Theme.textBody
        }
    }
}
