#pragma once
// Whether the play screen shows its connection figures over the video (picture age, decode
// time, control round trip, dropped pictures). Switched in the side menu or by a start flag.
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

class LatencyOverlay : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
public:
    static LatencyOverlay *instance();
    static LatencyOverlay *create(QQmlEngine *, QJSEngine *);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    Q_INVOKABLE void toggle() { setEnabled(!m_enabled); }

Q_SIGNALS:
    void enabledChanged();

private:
    LatencyOverlay() = default;
    bool m_enabled = false;
};
