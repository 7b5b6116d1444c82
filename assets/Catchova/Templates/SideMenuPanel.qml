import QtQuick
import Catchova

// The side menu over a screen: a dimmed backdrop and a panel sliding in from the right edge,
// where the footer's menu button sits. The slide and the entries' actions are the menu's own.
SideMenu {
    id: root
    objectName: "sideMenu"
    anchors.fill: parent
    m_BackPanelButton: backdrop
    m_CloseButton: closeButton
    m_TitleText: title
    m_MyPageButton: myPage
    m_SMSCheckButton: smsCheck
    m_TicketsButton: tickets
    m_PointsButton: points
    m_DeliverButton: deliver
    m_DigitalGiftButton: digitalGift
    m_RankingButton: ranking
    m_NoticesButton: notices
    m_UserguideButton: userguide
    m_InquiryButton: inquiry
    m_BgmButton: bgm
    m_LanguageButton: language

    property bool landscape: false
    property real insetTop: 0
    property real insetBottom: 0
    property real insetRight: 0
    // Eased, so the panel settles softly.
    readonly property real eased: 1 - Math.pow(1 - root.slide, 3)

    Rectangle {
        id: backdrop
        objectName: "sideMenuBackdrop"
        anchors.fill: parent
        color: Theme.sideMenuScrim
        opacity: root.eased
        MouseArea { anchors.fill: parent; onClicked: root.onBackPanel() }
    }
    // Kept under the panel's edge so no gap shows while it moves.
    Rectangle {
        id: panel
        objectName: "sideMenuPanel"
        width: Math.min(root.landscape ? 980 : 900, root.width * 0.86) + root.insetRight
        height: root.height
        x: root.width - width * root.eased
        color: Theme.sideMenuBack
        // Taps on the panel stay on it.
        MouseArea { anchors.fill: parent }

        Rectangle {
            id: header
            width: parent.width
            height: (root.landscape ? 150 : 210) + root.insetTop
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: Theme.sideMenuHeaderTop }
                GradientStop { position: 1.0; color: Theme.sideMenuHeaderBottom }
            }
            Text {
                id: title
                objectName: "sideMenuTitle"
                x: 56
                y: root.insetTop + (header.height - root.insetTop - height) / 2
                width: closeButton.x - x - 24
                color: Theme.textOnBrand
                font.pixelSize: Theme.titleSize
                font.bold: true
                font.letterSpacing: 4
                elide: Text.ElideRight
            }
            TapButton {
                id: closeButton
                objectName: "sideMenuClose"
                x: parent.width - width - 36 - root.insetRight
                y: root.insetTop + (header.height - root.insetTop - height) / 2
                width: Theme.touchTarget
                height: Theme.touchTarget
                ringRadius: width / 2
                text: UiText.table.navigation_drawer_close
                onClicked: root.onClose()
                background: Rectangle {
                    radius: width / 2
                    color: closeButton.pressed ? Theme.brandPressed : Theme.headerTabIdle
                    Rectangle { anchors.centerIn: parent; width: 60; height: 9; radius: 4; rotation: 45; color: Theme.textOnBrand }
                    Rectangle { anchors.centerIn: parent; width: 60; height: 9; radius: 4; rotation: -45; color: Theme.textOnBrand }
                }
            }
        }

        Flickable {
            id: list
            objectName: "sideMenuList"
            y: header.height
            width: parent.width - root.insetRight
            height: parent.height - header.height - root.insetBottom
            contentHeight: entries.height + 40
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: entries
                width: list.width
                topPadding: 12
                SideMenuRow { id: myPage; objectName: "menuMyPage"; compact: root.landscape; onClicked: root.onEntry(SideMenu.MyPage) }
                SideMenuRow { id: smsCheck; objectName: "menuSmsCheck"; compact: root.landscape; onClicked: root.onEntry(SideMenu.SMSCheck) }
                SideMenuRow { id: tickets; objectName: "menuTickets"; compact: root.landscape; onClicked: root.onEntry(SideMenu.Tickets) }
                SideMenuRow { id: points; objectName: "menuPoints"; compact: root.landscape; onClicked: root.onEntry(SideMenu.Points) }
                SideMenuRow { id: deliver; objectName: "menuDeliver"; compact: root.landscape; onClicked: root.onEntry(SideMenu.Deliver) }
                SideMenuRow { id: digitalGift; objectName: "menuDigitalGift"; compact: root.landscape; onClicked: root.onEntry(SideMenu.DigitalGift) }
                SideMenuRow { id: ranking; objectName: "menuRanking"; compact: root.landscape; onClicked: root.onEntry(SideMenu.Ranking) }
                SideMenuRow { id: notices; objectName: "menuNotices"; compact: root.landscape; onClicked: root.onEntry(SideMenu.Notices) }
                SideMenuRow { id: userguide; objectName: "menuUserguide"; compact: root.landscape; onClicked: root.onEntry(SideMenu.Userguide) }
                SideMenuRow { id: inquiry; objectName: "menuInquiry"; compact: root.landscape; onClicked: root.onEntry(SideMenu.Inquiry) }
                SideMenuRow {
                    id: bgm
                    objectName: "menuBgm"
                    compact: root.landscape
                    showChevron: false
                    isSwitch: true
                    switchOn: !root.bgmMuted
                    Accessible.role: Accessible.CheckBox
                    onClicked: root.onEntry(SideMenu.Bgm)
                    // The music switch: on shows the knob right on green.
                    trailing: Rectangle {
                        objectName: "menuBgmSwitch"
                        y: (bgm.height - height) / 2
                        width: 140; height: 76; radius: 38
                        color: root.bgmMuted ? Theme.switchOff : Theme.switchOn
                        Rectangle {
                            x: root.bgmMuted ? 6 : parent.width - width - 6
                            anchors.verticalCenter: parent.verticalCenter
                            width: 64; height: 64; radius: 32
                            color: Theme.switchKnob
                        }
                    }
                }
                SideMenuRow {
                    id: latency
                    objectName: "menuLatency"
                    compact: root.landscape
                    showChevron: false
                    isSwitch: true
                    switchOn: LatencyOverlay.enabled
                    Accessible.role: Accessible.CheckBox
                    text: UiText.table.side_menu_latency
                    onClicked: LatencyOverlay.toggle()
                    // The play screen's connection figures over the video.
                    trailing: Rectangle {
                        objectName: "menuLatencySwitch"
                        y: (latency.height - height) / 2
                        width: 140; height: 76; radius: 38
                        color: LatencyOverlay.enabled ? Theme.switchOn : Theme.switchOff
                        Rectangle {
                            x: LatencyOverlay.enabled ? parent.width - width - 6 : 6
                            anchors.verticalCenter: parent.verticalCenter
                            width: 64; height: 64; radius: 32
                            color: Theme.switchKnob
                        }
                    }
                }
                SideMenuRow { id: language; objectName: "menuLanguage"; compact: root.landscape; onClicked: root.onEntry(SideMenu.Language) }
            }
        }
    }
}
