/*
 * Sets the status bar flag and, unless Environment reports a debug build, silences Qt logging
 * process-wide.
 */
#include "frame/Initializer.h"

#include "frame/Environment.h"

#include <QLoggingCategory>

namespace {
bool g_statusBarVisible = false;
void silent(QtMsgType, const QMessageLogContext &, const QString &) {}
}

void Initializer::Initialize()
{
    g_statusBarVisible = true; // the desktop window has no status bar to switch on
    if (!Environment::Instance()->m_isDebugBuild) {
        QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
        // Drops whatever passes the filter rules; a fatal message still aborts, just without text.
        qInstallMessageHandler(silent);
    }
}

bool Initializer::IsStatusBarVisible()
{
    return g_statusBarVisible;
}
