import QtQuick
import Catchova

// On the result cover: "save clip" and how the save goes.
Column {
    id: bar
    property bool shown: false
    property var saver: null
    signal saveClicked()

    spacing: 18
    visible: shown || (saver !== null && saver.messageShown)

    DialogButton {
        id: saveButton
        objectName: "clipSaveButton"
        anchors.horizontalCenter: parent.horizontalCenter
        // Once saved, the play's clip is not offered again; a failed save may be retried.
        visible: bar.shown && (bar.saver === null || bar.saver.status === ClipSaver.Idle || bar.saver.status === ClipSaver.Failed)
        implicitWidth: 560
        implicitHeight: 120
        buttonColor: Theme.brand
        textColor: Theme.textOnBrand
        text: UiText.table.game_clip_save
        Accessible.role: Accessible.Button
        Accessible.name: text
        onClicked: bar.saveClicked()
    }
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: bar.saver !== null && bar.saver.messageShown
        width: Math.min(message.implicitWidth + 60, bar.parent ? bar.parent.width - 60 : 900)
        height: message.implicitHeight + 30
        radius: height / 2
        color: Theme.scrim
        Text {
            id: message
            objectName: "clipSaveMessage"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 60)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: bar.saver !== null ? bar.saver.message : ""
            color: Theme.textOnBrand
            font.pixelSize: Theme.detailSize
            font.bold: true
        }
    }
}
