import QtQuick
import QtQuick.Controls
import CatchovaTest

TestSceneB {
    id: root
    anchors.fill: parent
    m_PrevButton: back
    topMargine: top
    bottomMargine: bottom
    landscapeLeftMargine: left
    landscapeRightMargine: right
    Button { id: back; objectName: "backB"; width: 300; height: 150; text: "back"; onClicked: {} }
    Item { id: top; objectName: "topB" }
    Item { id: bottom; objectName: "bottomB" }
    Item { id: left; objectName: "leftB" }
    Item { id: right; objectName: "rightB" }
}
