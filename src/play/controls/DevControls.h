#pragma once
// Development flag: "--show-controls NAME" lays one crane control set, ready to be pressed,
// over a drawn stand-in for the booth's video, for the window's orientation.
#include <QString>
#include <QStringList>

class QQuickItem;

namespace DevControls {
// The set names the flag takes: normal, triple, lever, sweetland.
QStringList Names();
// Shows the named set over the first window's canvas; false for an unknown name.
bool Show(const QString &name);
// The same under `parent`; returns the preview item (owned by `parent`) or null.
QQuickItem *ShowIn(QQuickItem *parent, const QString &name);
}
