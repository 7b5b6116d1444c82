import QtQuick
import Catchova

// One cover picture: a scrim that keeps the live video faintly visible, and a bold badge
// in the middle. Sizes follow the shorter side so it reads in both orientations.
Item {
    id: badge
    anchors.fill: parent
    visible: false

    property string word: ""
    property string subtitle: ""
    property color accent: Theme.brand
    property color accentDark: Qt.darker(accent, 1.6)
    property real scrim: 0.55
    // Extra drawing behind the word (stars, stripes…).
    default property alias decoration: deco.data
    readonly property real unit: Math.min(width, height) / 100
    readonly property bool landscape: width >= height
    // How far the badge sits above the middle, and its height, in units.
    property real lift: landscape ? 0 : 8
    property real plateHeight: landscape ? 46 : 40
    readonly property alias plate: plate

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, badge.scrim * 0.6) }
            GradientStop { position: 0.5; color: Qt.rgba(0, 0, 0, badge.scrim) }
            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, badge.scrim * 0.6) }
        }
    }

    Item {
        id: deco
        anchors.centerIn: plate
        width: plate.width
        height: plate.height
    }

    Rectangle {
        id: plate
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -badge.unit * badge.lift
        width: Math.min(badge.width * 0.86, badge.unit * (badge.landscape ? 150 : 88))
        // A long subtitle (English runs longest) makes the plate taller rather than spill out.
        height: Math.max(badge.unit * badge.plateHeight, words.implicitHeight + badge.unit * 8)
        radius: height * 0.22
        border.width: badge.unit * 1.1
        border.color: "white"
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.lighter(badge.accent, 1.25) }
            GradientStop { position: 0.55; color: badge.accent }
            GradientStop { position: 1.0; color: badge.accentDark }
        }

        Column {
            id: words
            anchors.centerIn: parent
            width: parent.width - badge.unit * 12 // the word keeps clear of the plate's rim
            spacing: badge.unit * 1.5
            Text {
                width: parent.width
                text: badge.word
                horizontalAlignment: Text.AlignHCenter
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                font.pixelSize: badge.unit * 17
                font.bold: true
                font.letterSpacing: badge.unit * 0.5
                color: "white"
                style: Text.Outline
                styleColor: badge.accentDark
            }
            Text {
                width: parent.width
                visible: text.length > 0
                text: badge.subtitle
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: badge.unit * 5.6
                font.bold: true
                color: "white"
                style: Text.Outline
                styleColor: badge.accentDark
            }
        }
    }
}
