/*
 * Makes the C++ scene, dialog and helper types known to the QML engine, so that a document
 * importing the module can create them by name. The one function registers the types it knows
 * itself, then hands the same module name to the video, rich text, UI text, streaming and play
 * helpers. It has to run before the first QML document that imports the module is loaded.
 */
#include "QmlTypes.h"

#include "catalogue/ScenePrizeList.h"
#include "frame/CanvasScaler.h"
#include "dialogs/DialogLayer.h"
#include "dialogs/Indicator.h"
#include "dialogs/MultiButtonDialog.h"
#include "dialogs/SimpleDialogs.h"
#include "text/RichTextQml.h"
#include "i18n/SelectLanguageDialog.h"
#include "frame/SceneBase.h"
#include "frame/SceneBootApp.h"
#include "frame/UiText.h"
#include "play/CameraController.h"
#include "play/PlayQmlTypes.h"
#include "play/SceneGame.h"
#include "platform/video/VideoQmlTypes.h"
#include "startup/SceneLogin.h"
#include "startup/SceneSplash.h"
#include "web/SceneCustomWebView.h"

#include <QQmlEngine>

void QmlTypes::registerAll()
{
    // Later calls return at once, so several entry points may call this without registering a type
    // twice.
    static bool done = false;
    if (done)
        return;
    done = true;
    const char *uri = "Catchova";
    // QML documents use the quoted name, not the C++ one: a class can be renamed freely, but
    // changing the string or the 1.0 version breaks the documents that rely on it.
    qmlRegisterType<CanvasScaler>(uri, 1, 0, "CanvasScaler");
    qmlRegisterType<SceneBase>(uri, 1, 0, "SceneBase");
    qmlRegisterType<DialogLayer>(uri, 1, 0, "DialogLayer");
    qmlRegisterType<DialogBase>(uri, 1, 0, "DialogBase");
    qmlRegisterType<MultiButtonDialog>(uri, 1, 0, "MultiButtonDialog");
    qmlRegisterType<OkDialog>(uri, 1, 0, "OkDialog");
    qmlRegisterType<OkCancelDialog>(uri, 1, 0, "OkCancelDialog");
    qmlRegisterType<RetryDialog>(uri, 1, 0, "RetryDialog");
    qmlRegisterType<SelectLanguageDialog>(uri, 1, 0, "SelectLanguageDialog");
    qmlRegisterType<Indicator>(uri, 1, 0, "Indicator");
    qmlRegisterType<LoadingImage>(uri, 1, 0, "LoadingImage");
    qmlRegisterType<SceneBootApp>(uri, 1, 0, "SceneBootApp");
    qmlRegisterType<SceneSplash>(uri, 1, 0, "SceneSplash");
    qmlRegisterType<SceneLogin>(uri, 1, 0, "SceneLogin");
    qmlRegisterType<ScenePrizeList>(uri, 1, 0, "ScenePrizeList");
    qmlRegisterType<SceneGame>(uri, 1, 0, "SceneGame");
    qmlRegisterType<SceneCustomWebView>(uri, 1, 0, "SceneCustomWebView");
    VideoQmlTypes::registerTypes(uri);
    RichTextQml::registerTypes(uri);
    UiTextQml::registerTypes(uri);
    registerStreamingQmlTypes(uri);
    PlayQmlTypes::registerTypes(uri);
}
