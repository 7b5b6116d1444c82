#pragma once
// Development flag: "--show-cover TYPE" puts one play-screen cover over a stand-in video in the
// window, laid out for the window's orientation.
#include <QString>
#include <QStringList>

class QQuickItem;

namespace DevCovers {
// The cover names the flag takes ("WIN", "SOLD_OUT", … also "None" and "PAUSE").
QStringList Names();
// Shows the named cover over the first window's content; false for an unknown name.
bool Show(const QString &type);
// The same under `parent`; returns the preview item (owned by `parent`) or null.
QQuickItem *ShowIn(QQuickItem *parent, const QString &type);
}
