/*
 * Initialises Qt WebEngine and records that in a process-wide flag for later callers to consult.
 */
#include "platform/webview/WebEngineSetup.h"

#include <QtWebEngineQuick/qtwebenginequickglobal.h>

namespace {
bool g_initialized = false;
}

void WebEngineSetup::InitializeBeforeApp()
{
    QtWebEngineQuick::initialize();
    g_initialized = true;
}

bool WebEngineSetup::IsInitialized()
{
    return g_initialized;
}
