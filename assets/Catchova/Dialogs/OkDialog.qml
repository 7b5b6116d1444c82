import QtQuick
import Catchova

OkDialog {
    id: root
    anchors.fill: parent
    m_Text: text
    Rectangle { anchors.fill: parent; color: Theme.scrim }
    DialogCard {
        Column {
            width: parent.width
            spacing: 50
            Text { id: text; objectName: "text"; width: parent.width; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignHCenter; font.pixelSize: Theme.bodySize; color: Theme.textBody }
            DialogButton { objectName: "okButton"; width: parent.width; text: UiText.table.ok; buttonColor: Theme.brand; textColor: Theme.textOnBrand; onClicked: root.onOk() }
        }
    }
}
