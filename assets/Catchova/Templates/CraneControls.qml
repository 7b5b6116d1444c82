import QtQuick
import Catchova

// Every control set of the play screen, laid over the video; the screen picks one with
// selectForMachine(machine_id) and fills this item over its play area.
CraneControllers {
    id: root
    normalController: normal
    tripleController: triple
    leverController: lever
    sweetLandController: sweetLand

    NormalControls { id: normal; objectName: "normalControls"; anchors.fill: parent }
    TripleControls { id: triple; objectName: "tripleControls"; anchors.fill: parent }
    LeverControls { id: lever; objectName: "leverControls"; anchors.fill: parent }
    SweetLandControls { id: sweetLand; objectName: "sweetLandControls"; anchors.fill: parent }
}
