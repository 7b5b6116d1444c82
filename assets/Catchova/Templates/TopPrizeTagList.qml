pragma ComponentBehavior: Bound
import QtQuick
import Catchova

// The top tags under the search bar, in rows that scroll sideways (two rows in portrait, one
// in landscape), always ending in the "browse" button that opens the search panel.
Flickable {
    id: root
    required property PrizesTextSearch search
    property int rows: 2
    clip: true
    contentWidth: group.width
    contentHeight: group.height
    height: group.height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds

    TagLayoutGroup {
        id: group
        objectName: "topTagGroup"
        adjustFromParent: false
        flexibleMinWidth: root.width
        constraint: 2 // fixed row count
        constraintCount: root.rows
        spacingX: 20
        spacingY: 0
        paddingLeft: 40
        paddingRight: 40
        Repeater {
            visible: false
            model: root.search.topTags
            delegate: SearchTagElement {
                required property var modelData
                required property int index
                objectName: "topTag" + index
                caption: modelData.caption
                onClicked: root.search.onTagClicked(-1, index)
            }
        }
        SearchTagElement {
            objectName: "showDetailButton"
            accent: true
            caption: UiText.table.search_tag_show_detail_button_text
            onClicked: root.search.onDetailButton()
        }
    }
}
