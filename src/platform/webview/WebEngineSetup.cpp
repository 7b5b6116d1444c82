#include "platform/webview/WebEngineSetup.h"

#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {
bool g_initialized = false;

// The engine's sandbox refuses to start for root, and the engine then ends the process without a
// word. As root (containers, CI machines) it runs without its sandbox, and says so.
void allowRootWithoutSandbox()
{
    if (::geteuid() != 0)
        return;
    const char *set = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
    if (set && *set && std::strcmp(set, "0") != 0)
        return;
    std::fprintf(stderr,
                 "catchova: running as root: the web engine's sandbox cannot run for root, so the in-app web pages run "
                 "without it (QTWEBENGINE_DISABLE_SANDBOX=1). Run Catchova as an ordinary user to keep it.\n");
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
}
}

void WebEngineSetup::InitializeBeforeApp()
{
    allowRootWithoutSandbox();
    QtWebEngineQuick::initialize();
    g_initialized = true;
}

bool WebEngineSetup::IsInitialized()
{
    return g_initialized;
}
