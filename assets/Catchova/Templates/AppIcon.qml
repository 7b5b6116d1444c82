import QtQuick
import Catchova

// The desktop icon: the mark on the brand's gradient, as the splash shows it.
Rectangle {
    id: root
    width: 512; height: 512
    radius: width * 0.22
    gradient: Gradient {
        GradientStop { position: 0.0; color: Theme.brandLight }
        GradientStop { position: 1.0; color: Theme.brand }
    }
    AppMark {
        anchors.centerIn: parent
        scale: root.width * 0.74 / width
    }
}
