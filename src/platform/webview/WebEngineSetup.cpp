#include "platform/webview/WebEngineSetup.h"

#include <QtWebEngineQuick/qtwebenginequickglobal.h>

void WebEngineSetup::InitializeBeforeApp()
{
    QtWebEngineQuick::initialize();
}
