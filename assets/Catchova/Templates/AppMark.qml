import QtQuick
import Catchova

// The app's mark: a claw over a prize on a white card, drawn, not imported. The splash drops it
// in with the claw opening (`open` 1 → 0); the desktop icons are rendered from it.
Rectangle {
    id: root
    property real open: 0

    width: 320; height: 320; radius: 80
    color: Theme.surface
    Rectangle { x: 155; y: 40; width: 10; height: 110; color: Theme.brand }
    Rectangle { x: 95; y: 140; width: 130; height: 26; radius: 13; color: Theme.brand }
    Rectangle { x: 95; y: 150; width: 18; height: 70; radius: 9; color: Theme.brand; rotation: 15 + 10 * root.open }
    Rectangle { x: 207; y: 150; width: 18; height: 70; radius: 9; color: Theme.brand; rotation: -15 - 10 * root.open }
    Rectangle { x: 120; y: 210; width: 80; height: 80; radius: 40; color: Theme.brandPale }
}
