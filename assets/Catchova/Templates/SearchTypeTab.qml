import QtQuick
import Catchova

// One catalogue tab: a pill, brand-coloured while selected; in landscape it sits on the header.
PrizesSearchType {
    id: tab
    property bool landscape: false
    signal tapped()
    height: landscape ? 104 : Theme.touchTarget

    TapButton {
        id: pill
        // A thumb's reach even where the pill is drawn lower.
        anchors.fill: parent
        anchors.topMargin: Math.min(0, (tab.height - Theme.touchTarget) / 2)
        anchors.bottomMargin: anchors.topMargin
        text: tab.buttonText
        ringRadius: Theme.tabRadius
        ringInsetY: -anchors.topMargin
        Accessible.role: Accessible.PageTab
        Accessible.checked: tab.selected
        onClicked: tab.tapped()
        background: Item {
            Rectangle {
                anchors.fill: parent
                anchors.topMargin: -pill.anchors.topMargin
                anchors.bottomMargin: -pill.anchors.topMargin
                radius: Theme.tabRadius
                color: tab.landscape ? (tab.selected ? Theme.surface : Theme.headerTabIdle) : (tab.selected ? Theme.brandDeep : Theme.tabIdle)
                border.width: tab.selected ? 0 : 4
                border.color: tab.landscape ? Theme.headerTabEdge : Theme.brandPale
                Text {
                    anchors.centerIn: parent
                    width: parent.width - 40
                    horizontalAlignment: Text.AlignHCenter
                    text: tab.buttonText
                    color: tab.landscape ? (tab.selected ? Theme.brandDeep : Theme.textOnBrand) : (tab.selected ? Theme.textOnBrand : Theme.tabIdleText)
                    font.pixelSize: Theme.emphasisSize
                    font.bold: true
                    elide: Text.ElideRight
                }
            }
        }
    }
}
