#include "frame/LatencyOverlay.h"

#include "frame/App.h"
#include "frame/AppEngine.h"

#include <QQmlEngine>

namespace {
LatencyOverlay *ofEngine(QQmlEngine *engine)
{
    return engine->findChild<LatencyOverlay *>(QString(), Qt::FindDirectChildrenOnly);
}
}

LatencyOverlay *LatencyOverlay::instance()
{
    // The switch belongs to the engine the screens are in, as QML sees it; with no engine yet,
    // to the current application object.
    if (QQmlEngine *engine = AppEngine::engine())
        return create(engine, engine);
    return &App::current()->get<LatencyOverlay>([] { return new LatencyOverlay; });
}

LatencyOverlay *LatencyOverlay::create(QQmlEngine *engine, QJSEngine *)
{
    if (LatencyOverlay *found = ofEngine(engine))
        return found;
    auto *o = new LatencyOverlay;
    o->setParent(engine); // the engine's; it goes with the engine
    QQmlEngine::setObjectOwnership(o, QQmlEngine::CppOwnership);
    return o;
}

void LatencyOverlay::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    Q_EMIT enabledChanged();
}
