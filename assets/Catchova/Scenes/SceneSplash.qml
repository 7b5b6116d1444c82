pragma ComponentBehavior: Bound
import QtQuick
import Catchova

// The splash: brand gradient, the drawn claw mark dropping in, the name and the app's line,
// then a spinner while the start-up work finishes.
SceneSplash {
    id: root
    anchors.fill: parent
    m_SplashAnimation: animation
    m_LoadingImage: loading

    readonly property real p: animation.logoProgress
    // An ease-out with a small overshoot for the drop of the mark.
    readonly property real drop: p >= 1 ? 1 : 1 - Math.pow(1 - p, 3) * Math.cos(p * Math.PI * 1.5)

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.brand }
            GradientStop { position: 1.0; color: Theme.brandLight }
        }
    }
    // Soft light spots, for depth.
    Repeater {
        model: [[0.15, 0.12, 420], [0.85, 0.30, 300], [0.25, 0.78, 360], [0.80, 0.88, 460]]
        Rectangle {
            required property var modelData
            x: root.width * modelData[0] - width / 2
            y: root.height * modelData[1] - height / 2
            width: modelData[2]; height: width; radius: width / 2
            color: Theme.surface
            opacity: 0.06
        }
    }

    Column {
        id: logo
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -80
        spacing: 40
        opacity: Math.min(1, root.p * 2) * (1 - animation.iconFade)

        AppMark {
            id: mark
            anchors.horizontalCenter: parent.horizontalCenter
            y: (1 - root.drop) * -200
            scale: 0.7 + 0.3 * root.drop
            open: 1 - root.drop
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Catchova"
            color: Theme.textOnBrand
            font.pixelSize: Theme.displaySize
            font.bold: true
        }
        Text {
            objectName: "splashSubtitle"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(root.width - 120, implicitWidth)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: UiText.table.splash_tagline
            color: Theme.textOnBrand
            opacity: 0.9
            font.pixelSize: Theme.buttonTextSize
        }
    }

    SplashAnimation {
        id: animation
        m_SplashTutorial: tutorial
        m_SplashLoadingImage: loading
    }
    SplashTutorial {
        id: tutorial
        anchors.fill: parent
        Image {
            anchors.fill: parent
            fillMode: Image.PreserveAspectCrop
            source: tutorial.image
            // The downloader keeps the picture; no second copy in Qt's picture cache.
            cache: false
            opacity: animation.iconFade
            visible: String(tutorial.image) !== ""
        }
    }
    SplashLoadingImage {
        id: loading
        objectName: "splashLoading"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.height * 0.12
        width: 160; height: 160
        m_LoadingImage: spinner
        visible: loading.shown
        LoadingImage {
            id: spinner
            anchors.fill: parent
            Repeater {
                model: 8
                Rectangle {
                    required property int index
                    x: spinner.width / 2 - width / 2 + Math.sin(index * Math.PI / 4 + spinner.angle * Math.PI / 180) * 58
                    y: spinner.height / 2 - height / 2 - Math.cos(index * Math.PI / 4 + spinner.angle * Math.PI / 180) * 58
                    width: 26; height: 26; radius: 13
                    color: Theme.surface
                    opacity: 0.3 + 0.7 * index / 7
                }
            }
        }
    }
}
