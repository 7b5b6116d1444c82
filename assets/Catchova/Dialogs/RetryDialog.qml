import QtQuick
import Catchova

RetryDialog {
    id: root
    anchors.fill: parent
    m_Description: description
    m_RetryButton: retry
    m_CancelButton: cancel
    m_CountDown: countdown
    Rectangle { anchors.fill: parent; color: Theme.scrim }
    DialogCard {
        Column {
            width: parent.width
            spacing: 44
            Text { id: description; objectName: "description"; width: parent.width; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignHCenter; font.pixelSize: Theme.emphasisSize; font.bold: true; color: Theme.textStrong }
            Text { id: countdown; objectName: "countdown"; width: parent.width; horizontalAlignment: Text.AlignHCenter; font.pixelSize: Theme.fieldSize; color: Theme.brandDeep }
            DialogButton { id: retry; objectName: "retryButton"; width: parent.width; buttonColor: Theme.brand; textColor: Theme.textOnBrand; onClicked: root.onRetry() }
            DialogButton { id: cancel; objectName: "cancelButton"; width: parent.width; outlineWidth: 3; onClicked: root.onCancel() }
        }
    }
}
