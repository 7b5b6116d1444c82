pragma ComponentBehavior: Bound
import QtQuick
import Catchova

// The search panel: the server's groups of tags under their captions, then "see all".
Rectangle {
    id: root
    required property PrizesTextSearch search
    color: Theme.panelBack

    Connections {
        target: root.search
        function onPanelOpened() { flick.contentY = 0; }
    }
    Flickable {
        id: flick
        objectName: "searchPanelFlick"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.height + 60
        flickableDirection: Flickable.VerticalFlick
        Column {
            id: column
            width: flick.width
            Repeater {
                model: root.search.panelGroups
                delegate: SearchPrizeTagList {
                    required property var modelData
                    required property int index
                    width: column.width
                    search: root.search
                    groupIndex: index
                    caption: modelData.caption
                    hasCaption: modelData.hasCaption
                    tags: modelData.tags
                    space: 24
                }
            }
        }
    }
}
