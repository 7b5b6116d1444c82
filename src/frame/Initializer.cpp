#include "frame/Initializer.h"

#include "frame/Environment.h"
#include "log/Log.h"

namespace {
bool g_statusBarVisible = false;
}

void Initializer::Initialize()
{
    g_statusBarVisible = true; // the desktop window has no status bar to switch on
    // Off by default outside a debug build; QT_LOGGING_RULES still turns categories back on.
    Log::Configure(Environment::Instance()->m_isDebugBuild);
}

bool Initializer::IsStatusBarVisible()
{
    return g_statusBarVisible;
}
