#include "frame/AppEngine.h"

#include <QFile>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>

// Generated with the "Catchova" QML module (qmltyperegistrar).
void qml_register_types_Catchova();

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
    if (!engine)
        return;
    // The module is linked statically without a plugin: referencing its registration keeps the
    // linker from dropping it, and the engine runs it on the first "import Catchova".
    volatile auto registration = &qml_register_types_Catchova;
    Q_UNUSED(registration);
    // Its qmldir sits at qrc:/Catchova/qmldir, next to the assets.
    engine->addImportPath(QStringLiteral("qrc:/"));
}

QUrl AppEngine::assetUrl(const QString &relativePath)
{
    if (!QFile::exists(QStringLiteral(":/") + relativePath))
        return {};
    return QUrl(QStringLiteral("qrc:/") + relativePath);
}
