pragma ComponentBehavior: Bound
import QtQuick
import Catchova

// One group of the search panel: its caption (when it has one) over its tags.
Item {
    id: root
    required property PrizesTextSearch search
    required property int groupIndex
    required property string caption
    required property bool hasCaption
    required property var tags
    property real space: 10
    height: space + (captionText.visible ? captionText.height : 0) + group.height

    Text {
        id: captionText
        objectName: "groupCaption" + root.groupIndex
        visible: root.hasCaption && root.caption.length > 0
        y: root.space
        x: 48
        width: root.width - 96
        bottomPadding: 10
        text: root.caption
        textFormat: Text.PlainText
        color: Theme.panelCaption
        font.pixelSize: Theme.bodySize
        font.bold: true
        elide: Text.ElideRight
    }
    TagLayoutGroup {
        id: group
        y: root.space + (captionText.visible ? captionText.height : 0)
        width: root.width
        constraint: 0 // flexible
        spacingX: 20
        spacingY: 4
        paddingLeft: 40
        paddingRight: 40
        Repeater {
            visible: false
            model: root.tags
            delegate: SearchTagElement {
                required property var modelData
                required property int index
                objectName: "panelTag" + root.groupIndex + "_" + index
                caption: modelData.caption
                accent: modelData.searchType === 0
                maxSize: root.width - 80
                onClicked: root.search.onTagClicked(root.groupIndex, index)
            }
        }
    }
}
