#include "frame/AppEngine.h"

#include <QFile>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>

namespace {
QPointer<QQmlEngine> g_engine;
}

QQmlEngine *AppEngine::engine()
{
    return g_engine;
}

void AppEngine::setEngine(QQmlEngine *engine)
{
    g_engine = engine;
}

QUrl AppEngine::assetUrl(const QString &relativePath)
{
    if (!QFile::exists(QStringLiteral(":/") + relativePath))
        return {};
    return QUrl(QStringLiteral("qrc:/") + relativePath);
}
