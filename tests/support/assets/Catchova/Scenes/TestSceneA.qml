import QtQuick
import QtQuick.Controls
import CatchovaTest

TestSceneA {
    id: root
    anchors.fill: parent
    m_PrevButton: back
    topMargine: top
    bottomMargine: bottom
    landscapeLeftMargine: left
    landscapeRightMargine: right
    Button { id: back; objectName: "backA"; width: 300; height: 150; text: "back"; onClicked: {} }
    Item { id: top; objectName: "topA" }
    Item { id: bottom; objectName: "bottomA" }
    Item { id: left; objectName: "leftA" }
    Item { id: right; objectName: "rightA" }
}
