pragma ComponentBehavior: Bound
import QtQuick
import Catchova

// The how-to pages: picture, one line, page dots, back and next; a flick turns the page.
TutorialDialog {
    id: root
    anchors.fill: parent
    m_IndicatorParent: dots
    m_IndicatorButton: dotTemplate
    m_CloseButton: headerClose
    m_Description: description
    m_NextButton: nextButton
    m_NextButtonText: nextButton
    m_PrevButton: prevButton
    m_PrevButtonText: prevButton
    m_ImageObject: page
    m_FlickObject: flick
    // The drawn pages; the language's own replace them.
    m_PageImages: [
        "qrc:/Catchova/Images/Tutorial/en/tutorial_step01_3x.png",
        "qrc:/Catchova/Images/Tutorial/en/tutorial_step02_3x.png",
        "qrc:/Catchova/Images/Tutorial/en/tutorial_step03_3x.png",
        "qrc:/Catchova/Images/Tutorial/en/tutorial_step04_3x.png"
    ]

    // Turned, the dialog canvas is taller in its own units: text and buttons grow with it.
    readonly property real k: landscape ? 1.6 : 1.0

    Component {
        id: dotTemplate
        Rectangle {
            width: 36 * root.k; height: width; radius: width / 2
            // The current page's dot is the one that is on.
            color: enabled ? Theme.brand : Theme.brandPale
        }
    }

    Rectangle { anchors.fill: parent; color: Theme.scrim }
    DialogCard {
        id: card
        width: root.landscape ? Math.min(parent.width - 200, picture.width + 1500) : Math.min(parent.width - 120, 960)
        padding: 60

        Item {
            width: parent.width
            height: root.landscape ? picture.height : picture.height + 40 + side.height

            Rectangle {
                id: picture
                readonly property real maxHeight: root.landscape ? Math.min(root.height - 400, 1700) : 1100
                width: root.landscape ? maxHeight * 0.75 : parent.width
                height: root.landscape ? maxHeight : width * 4 / 3
                radius: Theme.fieldRadius
                color: Theme.brandTint
                clip: true
                Image {
                    id: page
                    objectName: "tutorialPage"
                    anchors.fill: parent
                    fillMode: Image.PreserveAspectFit
                    source: root.currentImage
                    asynchronous: false
                    smooth: true
                }
                FlickObject {
                    id: flick
                    objectName: "tutorialFlick"
                    anchors.fill: parent
                    m_Condition: 0
                }
            }

            Column {
                id: side
                x: root.landscape ? picture.width + 60 : 0
                y: root.landscape ? (parent.height - height) / 2 : picture.height + 40
                width: root.landscape ? parent.width - picture.width - 60 : parent.width
                spacing: 44
                Text {
                    id: description
                    objectName: "description"
                    // Turned, the text stands beside the picture, level with the close button:
                    // it keeps clear of it.
                    x: root.landscape ? Theme.captionInset * root.k / 2 : 0
                    width: parent.width - 2 * x
                    height: Math.max(implicitHeight, 130 * root.k)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.emphasisSize * root.k
                    font.bold: true
                    color: Theme.textStrong
                }
                Row {
                    id: dots
                    objectName: "tutorialDots"
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 30
                }
                Row {
                    width: parent.width
                    spacing: 30
                    DialogButton {
                        id: prevButton
                        objectName: "prevButton"
                        width: (parent.width - 30) / 2
                        height: 150 * root.k
                        outlineWidth: 3
                        // Dimmed when there is no page before, its word still readable.
                        opacity: enabled ? 1 : 0.6
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        onClicked: root.onPrev()
                    }
                    DialogButton {
                        id: nextButton
                        objectName: "nextButton"
                        width: (parent.width - 30) / 2
                        height: 150 * root.k
                        buttonColor: Theme.brand
                        textColor: Theme.textOnBrand
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        onClicked: root.onNext()
                    }
                }
            }
        }
        CloseButton {
            id: headerClose
            objectName: "headerCloseButton"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: -30
            buttonColor: Theme.brandDeep
            text: UiText.table.dialog_close
            onClicked: root.onClose()
        }
    }
}
