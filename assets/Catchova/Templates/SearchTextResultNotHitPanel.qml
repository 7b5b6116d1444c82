import QtQuick
import Catchova

// Shown when a keyword found nothing: what was searched, a caution, an example of a good and
// a bad keyword, a button that opens the search panel again and one back to every prize.
Rectangle {
    id: root
    required property PrizesTextSearch search
    color: Theme.panelBack

    Flickable {
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.height + 80
        flickableDirection: Flickable.VerticalFlick
        Column {
            id: column
            x: 60
            y: 60
            width: parent.width - 120
            spacing: 36
            Text {
                objectName: "notHitText"
                textFormat: Text.PlainText
                width: parent.width
                text: root.search.notHitText
                color: Theme.textStrong
                font.pixelSize: Theme.captionSize
                font.bold: true
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            // The ways on come first, so they stay above the footer on a low landscape screen.
            Flow {
                width: parent.width
                spacing: 24
                SearchTagElement {
                    objectName: "notHitSearchButton"
                    accent: true
                    maxSize: parent.width
                    caption: UiText.table.search_not_match_search_button_text
                    onClicked: root.search.onNotHitButton()
                }
                SearchTagElement {
                    objectName: "notHitAllButton"
                    maxSize: parent.width
                    caption: UiText.table.search_tag_search_all_button_text
                    onClicked: root.search.onShowTopButton()
                }
            }
            Text {
                width: parent.width
                text: UiText.table.search_text_result_not_match_caution_text
                color: Theme.textBody
                font.pixelSize: Theme.bodySize
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            Rectangle {
                width: parent.width
                height: tips.height + 64
                radius: Theme.fieldRadius
                color: Theme.tipsBack
                Column {
                    id: tips
                    x: 40
                    y: 32
                    width: parent.width - 80
                    spacing: 18
                    Text {
                        width: parent.width
                        text: UiText.table.search_text_result_not_match_tips_example_text
                        color: Theme.textStrong
                        font.pixelSize: Theme.bodySize
                        font.bold: true
                        wrapMode: Text.Wrap
                    }
                    Text {
                        width: parent.width
                        text: UiText.table.search_text_result_not_match_tips_ng_text
                        color: Theme.tipsNg
                        font.pixelSize: Theme.bodySize
                        wrapMode: Text.Wrap
                    }
                    Text {
                        width: parent.width
                        text: UiText.table.search_text_result_not_match_tips_ok_text
                        color: Theme.tipsOk
                        font.pixelSize: Theme.bodySize
                        font.bold: true
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
