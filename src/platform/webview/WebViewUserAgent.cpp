/*
 * Builds a Chromium-style agent string from the system, Qt and Chromium versions. Linux gets an
 * X11 token with the CPU architecture; other systems give their product name.
 */
#include "platform/webview/WebViewUserAgent.h"

#include <QSysInfo>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

QString WebViewUserAgent::Desktop()
{
    const QString platform = QSysInfo::kernelType() == QLatin1String("linux")
        ? QStringLiteral("X11; Linux ") + QSysInfo::currentCpuArchitecture()
        : QSysInfo::prettyProductName();
    return QStringLiteral("Mozilla/5.0 (%1) AppleWebKit/537.36 (KHTML, like Gecko) QtWebEngine/%2 Chrome/%3 Safari/537.36")
        .arg(platform, QString::fromLatin1(qVersion()), QString::fromLatin1(qWebEngineChromiumVersion()));
}
