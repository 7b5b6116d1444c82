#pragma once
// Development flags: show a dialog over the first screen so a person can look at it.
#include <QString>
#include <QStringList>

namespace DevFlags {
QStringList DialogNames();
// Shows the named demo dialog; false for an unknown name.
bool ShowDialog(const QString &name);
}
