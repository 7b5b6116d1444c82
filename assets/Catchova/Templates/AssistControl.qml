import QtQuick
import QtQuick.Shapes
import Catchova

// The staff-assist button of the play screen: waiting, assisted now, the gauge of how much
// was played here, and the send button once the gauge is full.
AssistButton {
    id: root
    implicitWidth: 200
    implicitHeight: 200
    m_AssistGauge: gauge

    // A life ring: the assist mark, in the colour of the state.
    component Ring: Item {
        id: ring
        property color tint: Theme.assistWait
        Rectangle { anchors.fill: parent; radius: width / 2; color: ring.tint }
        Rectangle { anchors.centerIn: parent; width: parent.width * 0.74; height: width; radius: width / 2; color: Theme.surface }
        Rectangle { anchors.centerIn: parent; width: parent.width * 0.5; height: width; radius: width / 2; color: ring.tint }
        Rectangle { anchors.centerIn: parent; width: parent.width * 0.3; height: width; radius: width / 2; color: Theme.surface }
    }

    Ring {
        objectName: "waitPicture"
        anchors.fill: parent
        visible: root.currentState === 1
        tint: Theme.assistWait
        opacity: root.highlightAlpha
    }
    Ring {
        objectName: "nowAssistPicture"
        anchors.fill: parent
        visible: root.currentState === 2
        tint: Theme.assistNow
        opacity: root.highlightAlpha
    }
    AssistGauge {
        id: gauge
        objectName: "gauge"
        anchors.fill: parent
        visible: root.currentState === 3
        Ring { anchors.fill: parent; tint: Theme.gaugeTrack }
        Shape {
            anchors.fill: parent
            ShapePath {
                fillColor: "transparent"
                strokeColor: Theme.gaugeFill
                strokeWidth: gauge.width * 0.1
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: gauge.width / 2; centerY: gauge.height / 2
                    radiusX: gauge.width * 0.43; radiusY: gauge.height * 0.43
                    startAngle: -90
                    sweepAngle: 360 * gauge.value
                }
            }
        }
    }
    TapButton {
        id: sendButton
        objectName: "sendButton"
        anchors.fill: parent
        visible: root.currentState === 4
        opacity: root.highlightAlpha
        text: UiText.table.assist_send_button
        ringRadius: width / 2
        onClicked: root.onSendClicked()
        background: Item {
            Ring { anchors.fill: parent; tint: Theme.brand }
        }
    }
}
