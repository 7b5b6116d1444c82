import QtQuick
import QtQuick.Controls
import CatchovaTest

TestSceneC {
    id: root
    anchors.fill: parent
    m_PrevButton: back
    topMargine: top
    bottomMargine: bottom
    landscapeLeftMargine: left
    landscapeRightMargine: right
    Button { id: back; objectName: "backC"; width: 300; height: 150; text: "back"; onClicked: {} }
    Item { id: top; objectName: "topC" }
    Item { id: bottom; objectName: "bottomC" }
    Item { id: left; objectName: "leftC" }
    Item { id: right; objectName: "rightC" }
}
