pragma ComponentBehavior: Bound
import QtQuick
import Catchova

// The catalogue: header (with a slot for the point display), the three tabs, the selected
// tab's menu, the sales-hours notice, the recycling grid, and a slot for the footer.
ScenePrizeList {
    id: root
    objectName: "ScenePrizeList"
    anchors.fill: parent
    m_PrizeList: prizeList
    m_CoruselTransform: carouselArea
    m_MaintenanceAnnounceImage: maintenanceImage
    m_SalesTimeAnnounce: salesNotice
    m_HeaderObject: header
    m_FooterObject: footerSlot
    m_Footer: footer
    m_SideMenu: sideMenu

    readonly property int tabsAll: 0
    readonly property int tabsCategory: 1
    readonly property int tabsPlayType: 2
    readonly property bool menuShown: root.currentSearchType !== root.tabsAll

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.catalogueTop }
            GradientStop { position: 1.0; color: Theme.catalogueBottom }
        }
    }

    // The platform's safe area: the header's and footer's backgrounds run under a notch and a
    // home indicator, their controls stay out of them.
    SafeAreaCanvas {
        id: safeArea
        anchors.fill: parent
    }

    // Header: the brand and a slot for the point display.
    Rectangle {
        id: header
        objectName: "header"
        width: parent.width
        height: (root.landscape ? 150 : 210) + safeArea.insetTop
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: Theme.brand }
            GradientStop { position: 1.0; color: Theme.brandLight }
        }
        Row {
            x: 56 + safeArea.insetLeft
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: (root.landscape ? 0 : 10) + safeArea.insetTop / 2
            spacing: 24
            Rectangle {
                width: 96; height: 96; radius: 28
                color: Theme.surface
                anchors.verticalCenter: parent.verticalCenter
                Rectangle { x: 45; y: 12; width: 6; height: 34; color: Theme.brand }
                Rectangle { x: 26; y: 42; width: 44; height: 9; radius: 4; color: Theme.brand }
                Rectangle { x: 28; y: 46; width: 7; height: 22; radius: 3; rotation: 15; color: Theme.brand }
                Rectangle { x: 61; y: 46; width: 7; height: 22; radius: 3; rotation: -15; color: Theme.brand }
                Rectangle { x: 35; y: 64; width: 26; height: 26; radius: 13; color: Theme.brandPale }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Catchova"
                color: Theme.textOnBrand
                font.pixelSize: 76
                font.bold: true
            }
        }
        // The point display and menu button plug in here.
        Item {
            id: headerSlot
            objectName: "headerSlot"
            anchors.right: parent.right
            anchors.rightMargin: 40 + safeArea.insetRight
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: safeArea.insetTop / 2
            width: childrenRect.width
            height: parent.height
        }
    }

    // Tabs.
    // In landscape they sit in the header row, to leave the height to the grid.
    Row {
        id: tabs
        objectName: "tabs"
        x: root.landscape ? header.width - width - headerSlot.width - 80 : (root.width - width) / 2
        y: root.landscape ? (header.height + safeArea.insetTop - height) / 2 : header.height + 36
        spacing: 24
        readonly property real tabWidth: root.landscape ? 420 : Math.min((root.width - 80 - spacing * 2) / 3, 520)
        TabButton { objectName: "tabAll"; kind: root.tabsAll; caption: root.allText }
        TabButton { objectName: "tabCategory"; kind: root.tabsCategory; caption: root.categoryText }
        TabButton { objectName: "tabPlayType"; kind: root.tabsPlayType; caption: root.playTypeText }
    }

    component TabButton: Rectangle {
        id: tab
        required property int kind
        required property string caption
        readonly property bool selected: root.currentSearchType === kind
        width: tabs.tabWidth
        height: root.landscape ? 104 : 120
        radius: Theme.tabRadius
        color: root.landscape ? (selected ? Theme.surface : Theme.headerTabIdle) : (selected ? Theme.brand : Theme.tabIdle)
        border.width: selected ? 0 : 4
        border.color: root.landscape ? Theme.headerTabEdge : Theme.brandPale
        Text {
            anchors.centerIn: parent
            width: parent.width - 40
            horizontalAlignment: Text.AlignHCenter
            text: tab.caption
            color: root.landscape ? (tab.selected ? Theme.brand : Theme.textOnBrand) : (tab.selected ? Theme.textOnBrand : Theme.tabIdleText)
            font.pixelSize: 48
            font.bold: true
            elide: Text.ElideRight
        }
        MouseArea {
            anchors.fill: parent
            onClicked: {
                if (tab.kind === root.tabsAll)
                    root.onAllTab();
                else if (tab.kind === root.tabsCategory)
                    root.onCategoryTab();
                else
                    root.onPlayTypeTab();
            }
        }
    }

    // The selected tab's menu: all, then one chip per category or play type.
    ListView {
        id: menu
        objectName: "tabMenu"
        anchors.top: root.landscape ? header.bottom : tabs.bottom
        anchors.topMargin: root.menuShown ? 28 : 0
        x: 40
        width: parent.width - 80
        height: root.menuShown ? 100 : 0
        visible: root.menuShown
        clip: true
        orientation: ListView.Horizontal
        spacing: 20
        model: root.menuEntries
        delegate: Rectangle {
            id: chip
            required property var modelData
            objectName: "menuEntry" + modelData.id
            width: chipText.implicitWidth + 80
            height: 96
            radius: Theme.chipRadius
            color: modelData.selected ? Theme.brandTint : Theme.chipIdle
            border.width: 4
            border.color: modelData.selected ? Theme.brand : Theme.chipIdleEdge
            Text {
                id: chipText
                anchors.centerIn: parent
                text: chip.modelData.caption
                color: chip.modelData.selected ? Theme.brand : Theme.textSoft
                font.pixelSize: 40
                font.bold: chip.modelData.selected
            }
            MouseArea { anchors.fill: parent; onClicked: root.onMenuEntry(chip.modelData.id) }
        }
    }

    // Sales-hours notice: a scrolling line while the arcade is closed.
    Rectangle {
        id: salesNotice
        objectName: "salesNotice"
        visible: root.salesTimeShown
        anchors.top: menu.bottom
        anchors.topMargin: visible ? 28 : 0
        x: 40
        width: parent.width - 80
        height: visible ? 96 : 0
        radius: 24
        color: Theme.noticeBack
        border.width: 4
        border.color: Theme.noticeEdge
        clip: true
        Text {
            id: salesText
            objectName: "salesNoticeText"
            anchors.verticalCenter: parent.verticalCenter
            text: root.salesTimeText
            color: Theme.noticeText
            font.pixelSize: 40
            font.bold: true
            NumberAnimation on x {
                running: salesNotice.visible && salesText.implicitWidth > salesNotice.width - 60
                from: salesNotice.width
                to: -salesText.implicitWidth
                duration: Math.max(4000, (salesNotice.width + salesText.implicitWidth) * 6)
                loops: Animation.Infinite
            }
            Component.onCompleted: x = 30
        }
    }

    // The grid.
    PrizeList {
        id: prizeList
        objectName: "prizeList"
        m_Layout: grid
        m_CoruselTransform: carouselArea
        anchors.top: salesNotice.bottom
        anchors.topMargin: root.landscape ? 28 : 20
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footerSlot.top

        Flickable {
            id: flick
            objectName: "prizeFlick"
            anchors.fill: parent
            clip: true
            contentWidth: width
            contentHeight: grid.height
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.DragAndOvershootBounds
            maximumFlickVelocity: 12000
            flickDeceleration: 3000
            pixelAligned: true

            // The event carousel's area; it scrolls away with the grid but does not follow a
            // pull past the top.
            Item {
                id: carouselArea
                objectName: "carouselArea"
                width: flick.width
                height: 0
                visible: false
                y: Math.min(flick.contentY, 0)
            }
            PrizeAdLoadReducedScrollLayout {
                id: grid
                objectName: "prizeGrid"
                width: flick.width
                m_ScrollRect: flick
                m_ViewPortRect: flick
                m_ElementPoolParent: parking
                m_CoruselTransform: carouselArea
                columnCount: root.landscape ? 4 : 2
                spacingX: 30
                spacingY: 34
                paddingLeft: 40
                paddingRight: 40
                paddingTop: 8
                paddingBottom: 80
            }
            // Shown instead of an empty catalogue.
            Image {
                id: maintenanceImage
                objectName: "maintenanceImage"
                visible: root.maintenanceShown
                x: (flick.width - width) / 2
                y: carouselArea.height + 40
                width: Math.min(flick.width - 120, 900)
                height: sourceSize.width > 0 ? width * sourceSize.height / sourceSize.width : 0
                source: root.maintenanceSource
                fillMode: Image.PreserveAspectFit
            }
        }
        // Parked tiles live here, hidden.
        Item {
            id: parking
            objectName: "parking"
            visible: false
        }
    }

    // The footer plugs in here.
    Item {
        id: footerSlot
        objectName: "footerSlot"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: childrenRect.height
        FooterBar {
            id: footer
            m_SideMenu: sideMenu
            landscape: root.landscape
            bottomInset: safeArea.insetBottom
            sideInset: Math.max(safeArea.insetLeft, safeArea.insetRight)
        }
    }

    // Over everything else on the screen.
    SideMenuPanel {
        id: sideMenu
        landscape: root.landscape
        insetTop: safeArea.insetTop
        insetBottom: safeArea.insetBottom
        insetRight: safeArea.insetRight
    }
}
