pragma ComponentBehavior: Bound
import QtQuick
import Catchova

// The catalogue: header (with a slot for the point display), the three tabs, the selected
// tab's menu, the search bar, the sales-hours notice, the recycling grid with the event
// banners above it, pull to refresh and the scroll-to-top button, and a slot for the footer.
ScenePrizeList {
    id: root
    objectName: "ScenePrizeList"
    anchors.fill: parent
    m_PrizeList: prizeList
    m_CoruselTransform: carouselArea
    m_MaintenanceAnnounceImage: maintenanceImage
    m_SalesTimeAnnounce: salesNotice
    m_PrizeTextSearch: searchBar
    m_SearchAllType: tabAll
    m_SearchCategoryType: tabCategory
    m_SearchPlayType: tabPlayType
    m_AdBanner: carousel
    m_HeaderObject: header
    m_FooterObject: footerSlot
    m_Footer: footer
    m_SideMenu: sideMenu
    // Turned, the banners take less of the short height.
    coruselHeight: landscape ? 210 : 400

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
            id: brandRow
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
                font.pixelSize: Theme.headlineSize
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
        x: root.landscape ? header.width - width - headerSlot.width - 80 - safeArea.insetRight : (root.width - width) / 2
        y: root.landscape ? (header.height + safeArea.insetTop - height) / 2 : header.height + 36
        spacing: 24
        readonly property real tabWidth: root.landscape ? 420 : Math.min((root.width - 80 - spacing * 2) / 3, 520)
        SearchTypeTab {
            id: tabAll
            objectName: "tabAll"
            width: tabs.tabWidth
            landscape: root.landscape
            searchType: root.tabsAll
            isVisibleSearchTagButton: false
            buttonText: root.allText
            onTapped: root.onAllTab()
        }
        SearchTypeTab {
            id: tabCategory
            objectName: "tabCategory"
            width: tabs.tabWidth
            landscape: root.landscape
            searchType: root.tabsCategory
            buttonText: root.categoryText
            onTapped: root.onCategoryTab()
        }
        SearchTypeTab {
            id: tabPlayType
            objectName: "tabPlayType"
            width: tabs.tabWidth
            landscape: root.landscape
            searchType: root.tabsPlayType
            buttonText: root.playTypeText
            onTapped: root.onPlayTypeTab()
        }
    }

    // The selected tab's menu: all, then one chip per category or play type.
    ListView {
        id: menu
        objectName: "tabMenu"
        anchors.top: root.landscape ? header.bottom : tabs.bottom
        anchors.topMargin: root.menuShown ? 12 : 0
        x: 40 + safeArea.insetLeft
        width: parent.width - 80 - safeArea.insetLeft - safeArea.insetRight
        height: root.menuShown ? Theme.tagTouchHeight : 0
        visible: root.menuShown
        clip: true
        orientation: ListView.Horizontal
        spacing: 20
        model: root.menuEntries
        delegate: SearchElement {
            id: chip
            required property var modelData
            objectName: "menuEntry" + modelData.id
            entryId: modelData.id
            caption: modelData.caption
            selected: modelData.selected
            onTapped: root.onMenuEntry(chip.entryId)
        }
    }

    // Keyword field, top tags, hit line; its panels cover the grid.
    SearchBar {
        id: searchBar
        anchors.top: menu.bottom
        anchors.topMargin: root.landscape ? 16 : 20
        anchors.left: parent.left
        anchors.leftMargin: safeArea.insetLeft
        anchors.right: parent.right
        anchors.rightMargin: safeArea.insetRight
        z: 3
        overlayHeight: Math.max(0, footerSlot.y - y - height)
    }

    // Sales-hours notice: a scrolling line while the arcade is closed. Turned, it sits in the
    // header between the brand and the tabs, so the short height stays the grid's.
    Rectangle {
        id: salesNotice
        objectName: "salesNotice"
        visible: root.salesTimeShown
        x: root.landscape ? brandRow.x + brandRow.width + 40 : 40 + safeArea.insetLeft
        y: root.landscape ? (header.height - height) / 2 : searchBar.y + searchBar.height + (visible ? 28 : 0)
        width: root.landscape ? Math.max(0, tabs.x - x - 40) : parent.width - 80 - safeArea.insetLeft - safeArea.insetRight
        height: visible ? (root.landscape ? 84 : 96) : 0
        radius: 24
        color: Theme.noticeBack
        border.width: 4
        border.color: Theme.noticeEdge
        clip: true
        TickerText {
            id: salesText
            objectName: "salesNoticeText"
            x: 30
            width: parent.width - 60
            anchors.verticalCenter: parent.verticalCenter
            text: root.salesTimeText
            color: Theme.noticeText
            font.pixelSize: Theme.detailSize
            font.bold: true
        }
    }

    // The grid.
    PrizeList {
        id: prizeList
        objectName: "prizeList"
        m_Layout: grid
        m_CoruselTransform: carouselArea
        anchors.top: root.landscape ? searchBar.bottom : salesNotice.bottom
        anchors.topMargin: root.landscape ? 28 : 20
        anchors.left: parent.left
        anchors.leftMargin: safeArea.insetLeft
        anchors.right: parent.right
        anchors.rightMargin: safeArea.insetRight
        anchors.bottom: footerSlot.top
        visible: searchBar.gridShown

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
                EventCarousel {
                    id: carousel
                    anchors.fill: parent
                }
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
                // Turned, a tile is shorter (a wider picture) so a whole row fits the height.
                cellAspect: root.landscape ? 0.74 : 0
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
                // The downloader keeps the picture; no second copy in Qt's picture cache.
                cache: false
                fillMode: Image.PreserveAspectFit
            }
        }
        // Pull to refresh: the area opens under the banners as the grid is pulled down.
        ReloadContents {
            id: reload
            objectName: "reloadContents"
            m_ContentsLayout: grid
            m_ContentsRect: flick
            m_CoruselRect: carouselArea
            m_ScenePrizeList: root
            y: reload.pullTop
            width: parent.width
            height: reload.pullHeight
            clip: true
            Item {
                id: spinner
                objectName: "reloadSpinner"
                width: 96
                height: 96
                anchors.centerIn: parent
                visible: reload.spinnerShown && reload.pullHeight > 40
                RotationAnimation on rotation {
                    running: reload.enableLoad || reload.reloadState === 3
                    from: 0
                    to: 360
                    duration: 900
                    loops: Animation.Infinite
                }
                Repeater {
                    model: 8
                    delegate: Rectangle {
                        required property int index
                        x: 48 + 36 * Math.sin(index * Math.PI / 4) - 10
                        y: 48 - 36 * Math.cos(index * Math.PI / 4) - 10
                        width: 20
                        height: 20
                        radius: 10
                        color: index < reload.fillEighths ? Theme.spinnerDot : Theme.spinnerDotOff
                    }
                }
            }
        }
        // Back to the top once the grid is a screen down.
        ScrollTopButton {
            id: scrollTop
            objectName: "scrollTopButton"
            m_ScrollRect: flick
            anchors.right: parent.right
            anchors.rightMargin: 40
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 40
            width: Theme.scrollTopSize
            height: Theme.scrollTopSize
            visible: scrollTop.imageShown
            opacity: scrollTop.imageOpacity
            transform: Translate { y: scrollTop.offset }
            TapButton {
                id: scrollTopArea
                anchors.fill: parent
                text: UiText.table.scroll_top_accessible_text
                ringRadius: width / 2
                onClicked: scrollTop.TopScroll()
                background: Rectangle {
                    radius: width / 2
                    color: scrollTopArea.pressed ? Theme.brandPressed : Theme.brand
                    border.width: 6
                    border.color: Theme.surface
                    // An upward arrow: a chevron over a stem.
                    Rectangle { x: 29; y: 56; width: 56; height: 14; radius: 7; rotation: -45; color: Theme.textOnBrand }
                    Rectangle { x: 65; y: 56; width: 56; height: 14; radius: 7; rotation: 45; color: Theme.textOnBrand }
                    Rectangle { x: 68; y: 50; width: 14; height: 62; radius: 7; color: Theme.textOnBrand }
                }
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
        z: 10 // above the search bar's panels
        landscape: root.landscape
        insetTop: safeArea.insetTop
        insetBottom: safeArea.insetBottom
        insetRight: safeArea.insetRight
    }
}
