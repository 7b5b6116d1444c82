import QtQuick
// The engine modules' own type files warn on import; nothing in this file causes it.
// qmllint disable import
import QtWebEngine
import QtWebChannel
// qmllint enable import
import Catchova

// The operator's web page below a header with the back button. The view is made on every
// visit (the loader follows the port's `open`) and destroyed on back.
SceneCustomWebView {
    id: root
    anchors.fill: parent
    m_HeaderObject: header
    m_PrevButton: backButton
    m_WebView: port
    // The page takes Tab for its own links once it has the focus: the way back comes first.
    KeyNavigation.tab: backButton

    EngineWebView { id: port }

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }

    Loader {
        id: webLoader
        objectName: "webViewLoader"
        x: 0
        y: port.topMargin
        width: root.width
        height: root.height - port.topMargin
        active: port.open
        sourceComponent: Component {
            WebEngineView {
                id: view
                objectName: "webView"
                // Canvas units are larger than CSS pixels: zoom so a page reads at device size.
                zoomFactor: Math.min(5, Math.max(0.25, webLoader.width / Math.max(1, webLoader.Window.width))) // qmllint disable unqualified
                backgroundColor: Theme.surface
                settings.focusOnNavigationEnabled: false
                settings.javascriptCanOpenWindows: false
                profile: WebEngineProfile {
                    offTheRecord: true
                    httpCacheType: WebEngineProfile.MemoryHttpCache
                }
                // The channel lives in the app's own script world: the page's scripts never see it.
                webChannel: WebChannel {
                    registeredObjects: [sink]
                }
                webChannelWorld: WebEngineScript.ApplicationWorld
                PageMessageSink {
                    id: sink
                    WebChannel.id: "catchovaBridge" // qmllint disable
                }
                onCertificateError: (error) => port.onCertificateError(error)
                onNavigationRequested: (request) => port.onNavigationRequested(request)
                onNewWindowRequested: (request) => port.onNewWindowRequested(request.requestedUrl)
                onLoadingChanged: (info) => {
                    if (info.status === WebEngineView.LoadSucceededStatus)
                        port.onLoadSucceeded(info.url)
                }
                Component.onCompleted: {
                    // The page's `window.catchova.postMessage(text)` reaches the app's script of
                    // the same document, which alone holds the channel and names the sender.
                    const channel = WebEngine.script()
                    channel.name = "qwebchannel"
                    channel.sourceUrl = "qrc:///qtwebchannel/qwebchannel.js"
                    channel.injectionPoint = WebEngineScript.DocumentCreation
                    channel.worldId = WebEngineScript.ApplicationWorld
                    const bridge = WebEngine.script()
                    bridge.name = "catchova-bridge"
                    bridge.sourceUrl = "qrc:/Catchova/Web/bridge.js"
                    bridge.injectionPoint = WebEngineScript.DocumentCreation
                    bridge.worldId = WebEngineScript.ApplicationWorld
                    const pageSide = WebEngine.script()
                    pageSide.name = "catchova-page"
                    pageSide.sourceUrl = "qrc:/Catchova/Web/page-bridge.js"
                    pageSide.injectionPoint = WebEngineScript.DocumentCreation
                    pageSide.worldId = WebEngineScript.MainWorld
                    view.userScripts.insert(channel)
                    view.userScripts.insert(bridge)
                    view.userScripts.insert(pageSide)
                    port.attach(view, view.profile, sink)
                }
            }
        }
    }

    // The header, in the app's colours, runs under a notch; its controls stay below it, and the
    // page starts below the header. It names the page shown (its own title once loaded).
    SafeAreaCanvas {
        id: safeArea
        anchors.fill: parent
    }

    Rectangle {
        id: header
        objectName: "webHeader"
        width: parent.width
        height: 170 + safeArea.insetTop
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: Theme.brand }
            GradientStop { position: 1.0; color: Theme.brandLight }
        }
        Item {
            id: headerRow
            x: safeArea.insetLeft
            y: safeArea.insetTop
            width: parent.width - safeArea.insetLeft - safeArea.insetRight
            height: 170
            TapButton {
                id: backButton
                objectName: "webBackButton"
                x: 30
                y: (headerRow.height - height) / 2
                width: 132
                height: 132
                text: UiText.table.screen_back
                ringRadius: 66
                background: Rectangle {
                    radius: 66
                    color: backButton.pressed ? Theme.headerTabIdle : "transparent"
                    border.width: 4
                    border.color: Theme.headerTabEdge
                    Text { anchors.fill: parent; anchors.bottomMargin: 16; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter; fontSizeMode: Text.VerticalFit; text: "‹"; font.pixelSize: Theme.glyphSize; color: Theme.textOnBrand; font.bold: true }
                }
            }
            Text {
                objectName: "webHeaderTitle"
                anchors.centerIn: parent
                width: parent.width - 360
                horizontalAlignment: Text.AlignHCenter
                text: root.m_Title !== "" ? root.m_Title : (webLoader.item ? webLoader.item.title : "")
                color: Theme.textOnBrand
                font.pixelSize: Theme.captionSize
                font.bold: true
                elide: Text.ElideRight
            }
        }
    }
}
