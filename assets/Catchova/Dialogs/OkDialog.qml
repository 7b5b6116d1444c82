import QtQuick
import Catchova
import "../Templates"

OkDialog {
    id: root
    anchors.fill: parent
    m_Text: text
    Rectangle { anchors.fill: parent; color: "#80000000" }
    DialogCard {
        Column {
            width: parent.width
            spacing: 50
            Text { id: text; objectName: "text"; width: parent.width; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignHCenter; font.pixelSize: 46; color: "#333333" }
            DialogButton { objectName: "okButton"; width: parent.width; text: UiText.table.ok; buttonColor: "#ff215d"; textColor: "white"; onClicked: root.onOk() }
        }
    }
}
