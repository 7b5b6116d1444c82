#include "QmlTypes.h"

#include "catalogue/ScenePrizeList.h"
#include "frame/CanvasScaler.h"
#include "frame/SceneBase.h"
#include "frame/SceneBootApp.h"
#include "play/SceneGame.h"
#include "startup/SceneLogin.h"
#include "startup/SceneSplash.h"
#include "web/SceneCustomWebView.h"

#include <QQmlEngine>

void QmlTypes::registerAll()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const char *uri = "Catchova";
    qmlRegisterType<CanvasScaler>(uri, 1, 0, "CanvasScaler");
    qmlRegisterType<SceneBase>(uri, 1, 0, "SceneBase");
    qmlRegisterType<SceneBootApp>(uri, 1, 0, "SceneBootApp");
    qmlRegisterType<SceneSplash>(uri, 1, 0, "SceneSplash");
    qmlRegisterType<SceneLogin>(uri, 1, 0, "SceneLogin");
    qmlRegisterType<ScenePrizeList>(uri, 1, 0, "ScenePrizeList");
    qmlRegisterType<SceneGame>(uri, 1, 0, "SceneGame");
    qmlRegisterType<SceneCustomWebView>(uri, 1, 0, "SceneCustomWebView");
}
