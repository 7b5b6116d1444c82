pragma ComponentBehavior: Bound
import QtQuick
import Catchova

// The event banners: pages `pageSize` wide with the neighbours peeking in at the sides, a dot
// per page under them. Swipes page one banner at a time.
PrizeCarousel {
    id: carousel
    objectName: "prizeCarousel"
    pictureHeight: pages.height

    Connections {
        target: carousel
        function onPageChanged() {
            if (pages.currentIndex !== carousel.page)
                pages.currentIndex = carousel.page;
        }
    }
    ListView {
        id: pages
        objectName: "carouselPages"
        anchors.top: parent.top
        anchors.topMargin: 20
        anchors.bottom: dots.top
        anchors.bottomMargin: 16
        width: parent.width
        orientation: ListView.Horizontal
        clip: true
        spacing: 0
        model: carousel.isBeginUpdate ? carousel.banners : []
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        preferredHighlightBegin: (width - carousel.pageSize) / 2
        preferredHighlightEnd: (width + carousel.pageSize) / 2
        highlightMoveDuration: Theme.carouselPageMs
        boundsBehavior: Flickable.StopAtBounds
        onCurrentIndexChanged: carousel.onPageChanged(currentIndex)
        delegate: EventImage {
            id: banner
            required property var modelData
            required property int index
            objectName: "eventImage" + index
            width: carousel.pageSize
            height: pages.height
            source: modelData.source
            eventPath: modelData.link
            TapButton {
                anchors.fill: parent
                anchors.leftMargin: 12 // PrizeCarousel::kPageGap
                anchors.rightMargin: 12
                text: UiText.table.carousel_banner_accessible_text
                ringRadius: Theme.bannerRadius
                onClicked: banner.onClicked()
                background: Rectangle {
                    radius: Theme.bannerRadius
                    color: Theme.bannerBack
                    clip: true
                    Image {
                        anchors.fill: parent
                        source: banner.source
                        // The downloader keeps the picture; no second copy in Qt's picture cache.
                        cache: false
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: false
                    }
                }
            }
        }
    }
    Row {
        id: dots
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        height: 24
        spacing: 20
        Repeater {
            model: carousel.isBeginUpdate ? carousel.maxPage + 1 : 0
            delegate: Rectangle {
                required property int index
                width: index === carousel.page ? 52 : 24
                height: 24
                radius: 12
                color: index === carousel.page ? Theme.carouselDotActive : Theme.carouselDot
            }
        }
    }
}
