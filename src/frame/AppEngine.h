#pragma once
// The one QML engine that loads every screen, dialog, template and singleton asset.
class QQmlEngine;
class QString;
class QUrl;

namespace AppEngine {
QQmlEngine *engine();
// Also makes the "Catchova" QML module importable in that engine.
void setEngine(QQmlEngine *engine);
// "qrc:/<relativePath>" when that resource exists, else an empty URL.
QUrl assetUrl(const QString &relativePath);
}
