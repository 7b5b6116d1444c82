#include "frame/LatencyOverlay.h"

#include <QQmlEngine>

LatencyOverlay *LatencyOverlay::instance()
{
    static LatencyOverlay *one = [] {
        auto *o = new LatencyOverlay;
        // Shared by every engine of the process; none of them owns it.
        QQmlEngine::setObjectOwnership(o, QQmlEngine::CppOwnership);
        return o;
    }();
    return one;
}

LatencyOverlay *LatencyOverlay::create(QQmlEngine *, QJSEngine *)
{
    return instance();
}

void LatencyOverlay::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    Q_EMIT enabledChanged();
}
