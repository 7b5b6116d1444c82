import QtQuick
import Catchova
import "../Templates"

RetryDialog {
    id: root
    anchors.fill: parent
    m_Description: description
    m_RetryButton: retry
    m_CancelButton: cancel
    m_CountDown: countdown
    Rectangle { anchors.fill: parent; color: "#80000000" }
    DialogCard {
        Column {
            width: parent.width
            spacing: 44
            Text { id: description; objectName: "description"; width: parent.width; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignHCenter; font.pixelSize: 50; font.bold: true; color: "#222222" }
            Text { id: countdown; objectName: "countdown"; width: parent.width; horizontalAlignment: Text.AlignHCenter; font.pixelSize: 44; color: "#ff215d" }
            DialogButton { id: retry; objectName: "retryButton"; width: parent.width; buttonColor: "#ff215d"; textColor: "white"; onClicked: root.onRetry() }
            DialogButton { id: cancel; objectName: "cancelButton"; width: parent.width; outlineWidth: 3; onClicked: root.onCancel() }
        }
    }
}
