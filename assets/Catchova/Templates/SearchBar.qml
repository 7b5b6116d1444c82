pragma ComponentBehavior: Bound
import QtQuick
import Catchova
// The drawn looks name their parts (ids), so their background is built at once, not deferred.
// qmllint disable deferred-property-id

// The catalogue's search bar: the icon (or cancel) button, the keyword field, the search
// button; under it the top tags, or what was searched and how many prizes it found. The search
// panel and the no-hit panel cover the grid below (`overlayHeight` tall).
PrizesTextSearch {
    id: search
    objectName: "prizesTextSearch"
    property real overlayHeight: 0
    readonly property real fieldRowWidth: search.landscape ? Math.min(width * 0.42, 980) : width
    readonly property real infoHeight: infoRow.visible ? infoRow.height : 0
    height: search.landscape ? Math.max(fieldRow.height, infoHeight) + 20 : fieldRow.height + 20 + (infoRow.visible ? infoRow.height + 10 : 0)
    m_SearchTextCharacterLimit: 30
    resultFontPixelSize: Theme.bodySize

    Connections {
        target: search
        function onFieldTextChanged() {
            if (input.text !== search.fieldText)
                input.text = search.fieldText;
        }
        function onFocusRequested(focused: bool) {
            if (focused)
                input.forceActiveFocus();
            else
                input.focus = false;
        }
    }

    // Icon / cancel, field, search button.
    Item {
        id: fieldRow
        x: 40
        y: 10
        width: search.fieldRowWidth - 80
        height: Theme.searchBarHeight

        TapButton {
            id: leading
            objectName: search.cancelShown ? "searchCancelButton" : "searchIconButton"
            width: Theme.searchBarHeight
            height: Theme.searchBarHeight
            text: search.cancelShown ? UiText.table.dialog_close : UiText.table.all
            ringRadius: width / 2
            onClicked: search.cancelShown ? search.onCancelButton() : search.onIconButton()
            background: Rectangle {
                radius: width / 2
                color: leading.pressed ? Theme.brandTint : Theme.searchFieldBack
                border.width: 4
                border.color: Theme.searchFieldEdge
                // A magnifier, or a cross while the panel is open.
                Item {
                    anchors.centerIn: parent
                    width: 60
                    height: 60
                    visible: !search.cancelShown
                    Rectangle {
                        x: 4; y: 4; width: 40; height: 40; radius: 20
                        color: "transparent"
                        border.width: 9
                        border.color: Theme.brand
                    }
                    Rectangle {
                        x: 38; y: 34; width: 10; height: 28; radius: 5
                        rotation: -45
                        color: Theme.brand
                    }
                }
                Repeater {
                    model: search.cancelShown ? [45, -45] : []
                    delegate: Rectangle {
                        required property int modelData
                        anchors.centerIn: parent
                        width: 60; height: 10; radius: 5
                        rotation: modelData
                        color: Theme.brand
                    }
                }
            }
        }

        Rectangle {
            id: field
            anchors.left: leading.right
            anchors.leftMargin: 20
            anchors.right: searchButton.left
            anchors.rightMargin: 20
            height: Theme.searchBarHeight
            radius: height / 2
            color: Theme.searchFieldBack
            border.width: input.activeFocus ? 6 : 4
            border.color: input.activeFocus ? Theme.brand : Theme.searchFieldEdge

            // The tag of the tag search shown.
            SearchTagElement {
                id: currentTag
                objectName: "currentSearchTag"
                visible: search.currentTagShown
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                maxSize: field.width - 40
                caption: search.currentTagCaption
                onClicked: search.onWrapperTapped()
            }
            TextInput {
                id: input
                objectName: "searchInput"
                anchors.left: parent.left
                anchors.leftMargin: 48
                anchors.right: parent.right
                anchors.rightMargin: 40
                anchors.verticalCenter: parent.verticalCenter
                // Japanese and Chinese glyphs stand taller than the Latin line.
                height: Math.max(implicitHeight, placeholderText.implicitHeight)
                visible: !search.currentTagShown
                clip: true
                color: Theme.textStrong
                font.pixelSize: Theme.searchTextSize
                selectByMouse: true
                activeFocusOnTab: true
                onTextEdited: search.onFieldTextEdited(text)
                onAccepted: search.onFieldAccepted()
                onActiveFocusChanged: search.onFieldFocusChanged(activeFocus)
                Accessible.role: Accessible.EditableText
                Accessible.name: UiText.table.search_text_placeholder_text
            }
            Text {
                id: placeholderText
                anchors.left: input.left
                anchors.right: input.right
                anchors.verticalCenter: input.verticalCenter
                visible: input.visible && input.text.length === 0 && input.preeditText.length === 0
                verticalAlignment: Text.AlignVCenter
                text: search.placeholder
                color: Theme.searchPlaceholder
                font.pixelSize: Theme.searchTextSize
                elide: Text.ElideRight
            }
            // Covers the field while it is not focused: a tap focuses it.
            MouseArea {
                objectName: "searchFieldWrapper"
                anchors.fill: parent
                visible: !input.activeFocus && !search.currentTagShown
                onClicked: search.onWrapperTapped()
            }
        }

        TapButton {
            id: searchButton
            objectName: "searchButton"
            anchors.right: parent.right
            width: Math.max(200, searchLabel.implicitWidth + 80)
            height: Theme.searchBarHeight
            text: searchLabel.text
            ringRadius: height / 2
            onClicked: search.onSearchButton()
            background: Rectangle {
                radius: height / 2
                color: searchButton.pressed ? Theme.brandPressed : Theme.brandDeep
                Text {
                    id: searchLabel
                    anchors.centerIn: parent
                    text: UiText.table.search_tag_search_button_text
                    color: Theme.textOnBrand
                    font.pixelSize: Theme.emphasisSize
                    font.bold: true
                }
            }
        }
    }

    // Top tags, or the hit line with the way back to all prizes.
    Item {
        id: infoRow
        x: search.landscape ? search.fieldRowWidth - 20 : 0
        y: search.landscape ? 10 : fieldRow.y + fieldRow.height + 10
        width: search.landscape ? search.width - x : search.width
        height: search.topTagsShown ? topTags.height : Theme.tagTouchHeight
        visible: !search.panelShown && (search.topTagsShown || search.resultLineShown)

        TopPrizeTagList {
            id: topTags
            objectName: "topPrizeTagList"
            width: parent.width
            visible: search.topTagsShown
            search: search
            rows: search.landscape ? 1 : 2
        }
        Text {
            id: resultLine
            objectName: "searchResultLine"
            visible: search.resultLineShown
            x: 40
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 80 - (showTop.visible ? showTop.width + 20 : 0)
            textFormat: Text.StyledText
            text: search.resultLineText
            color: Theme.textStrong
            font.pixelSize: Theme.bodySize
            font.bold: true
            elide: Text.ElideRight
        }
        SearchTagElement {
            id: showTop
            objectName: "showTopButton"
            visible: search.showTopShown && search.resultLineShown
            anchors.right: parent.right
            anchors.rightMargin: 40
            anchors.verticalCenter: parent.verticalCenter
            caption: UiText.table.all
            onClicked: search.onShowTopButton()
        }
    }

    SearchPanel {
        objectName: "searchPanel"
        visible: search.panelShown
        y: fieldRow.y + fieldRow.height + 10
        width: search.width
        height: search.overlayHeight + search.height - y
        search: search
    }
    SearchTextResultNotHitPanel {
        objectName: "notHitPanel"
        visible: search.notHitShown && !search.panelShown
        y: search.height
        width: search.width
        height: search.overlayHeight
        search: search
    }
}
