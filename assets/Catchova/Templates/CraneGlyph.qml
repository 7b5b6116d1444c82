import QtQuick
import QtQuick.Shapes
import Catchova

// The drawn symbol of a crane button, in a 100 × 100 box scaled to the item.
Item {
    id: root
    // right, left, up, down, armLeft, armRight, catch, scoop, drop
    property string name
    property color color: Theme.craneGlyph

    readonly property var paths: ({
        "right": "M 20 38 L 50 38 L 50 18 L 84 50 L 50 82 L 50 62 L 20 62 Z",
        "left": "M 80 38 L 50 38 L 50 18 L 16 50 L 50 82 L 50 62 L 80 62 Z",
        "up": "M 38 80 L 38 50 L 18 50 L 50 16 L 82 50 L 62 50 L 62 80 Z",
        "down": "M 38 20 L 38 50 L 18 50 L 50 84 L 82 50 L 62 50 L 62 20 Z",
        "armLeft": "M 60 14 L 72 14 L 72 54 L 60 54 Z M 62 46 L 70 56 L 36 84 L 26 76 Z M 16 50 L 34 40 L 30 62 Z",
        "armRight": "M 28 14 L 40 14 L 40 54 L 28 54 Z M 38 46 L 30 56 L 64 84 L 74 76 Z M 84 50 L 66 40 L 70 62 Z",
        "catch": "M 42 10 L 58 10 L 58 34 L 72 34 L 50 58 L 28 34 L 42 34 Z M 18 60 L 30 60 L 38 78 L 62 78 L 70 60 L 82 60 L 70 90 L 30 90 Z",
        "scoop": "M 14 52 L 86 52 Q 84 88 50 88 Q 16 88 14 52 Z M 42 46 L 42 30 L 30 30 L 50 8 L 70 30 L 58 30 L 58 46 Z",
        "drop": "M 14 14 L 86 14 Q 84 48 50 48 Q 16 48 14 14 Z M 42 56 L 58 56 L 58 70 L 70 70 L 50 92 L 30 70 L 42 70 Z"
    })

    Shape {
        width: 100
        height: 100
        scale: Math.min(root.width, root.height) / 100
        transformOrigin: Item.TopLeft
        x: (root.width - Math.min(root.width, root.height)) / 2
        y: (root.height - Math.min(root.width, root.height)) / 2
        ShapePath {
            fillColor: root.color
            strokeColor: Theme.craneRing
            strokeWidth: 3
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: root.paths[root.name] || "" }
        }
    }
}
