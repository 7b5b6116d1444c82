import QtQuick
import QtQuick.Templates as T
import Catchova

// A button drawn by its user: the look goes in `background`, the words a screen reader says in
// `text` (nothing draws them here). A real button, so Tab reaches it, Space and Enter press it and
// a screen reader's press action does; the ring shows where the keyboard is.
T.AbstractButton {
    id: button
    // The drawn look's corners, and how far its drawn part stays inside a taller touch area,
    // so the ring hugs what the user sees.
    property real ringRadius: 0
    property real ringInsetX: 0
    property real ringInsetY: 0
    // Named by what it shows from the server (a prize, a tag, a pack), not by a text of the tables.
    property bool nameFromData: false

    padding: 0
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: button.activate()
    // Out of a screen reader's reach while it cannot be used (behind a dialog or the open menu):
    // the reader on the desktop does not hear a disabled state.
    Accessible.ignored: !button.enabled
    Keys.onReturnPressed: button.activate()
    Keys.onEnterPressed: button.activate()

    // What a click does, for Enter and the reader: a check box turns over first.
    function activate() {
        if (button.checkable)
            button.toggle();
        button.clicked();
    }

    Item {
        anchors.fill: parent
        anchors.leftMargin: button.ringInsetX
        anchors.rightMargin: button.ringInsetX
        anchors.topMargin: button.ringInsetY
        anchors.bottomMargin: button.ringInsetY
        z: 1
        FocusRing { shown: button.visualFocus; cornerRadius: button.ringRadius }
    }
}
