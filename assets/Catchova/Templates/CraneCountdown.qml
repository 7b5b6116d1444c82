import QtQuick
import Catchova

// Seconds left, outlined so it reads over any picture.
Text {
    font.pixelSize: Theme.craneCountdownSize
    font.bold: true
    color: Theme.craneGlyph
    style: Text.Outline
    styleColor: Theme.craneRing
    horizontalAlignment: Text.AlignHCenter
}
