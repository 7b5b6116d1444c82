#pragma once
// Links into the app, from the platform's receiver to what they open: the link is classified
// once the site's address is known, and followed once the catalogue is ready (the catalogue
// starts a link that opened the app; a link that arrives later is followed at once).
#include "frame/Routine.h"
#include "web/LinkClassifier.h"

#include <QMap>
#include <QString>

#include <functional>

namespace UrlSchemeUtil {
using SchemePath = LinkClassifier::SchemePath;
inline const QString SchemeName = QString::fromLatin1(LinkClassifier::SchemeName);

bool isOpenFromUrlScheme();
QString OpenUrl();
QString SpecificPart();
SchemePath CurrentSchemePath();
// The site's page for WEBVIEW_PATH, SMSCHECK and CHARGE web links.
QString WebviewPathValue();
// Every web path the app knows, by constant name.
const QMap<QString, QString> &WWWPathList();

// Copies the receiver's link and classifies it.
void Initialize();
// Re-reads the platform's link and classifies it.
void UpdateUrl();
void CleanUrl();
void CleanUrlSchemeReceiver();
void ResetStatus();
// When `path` is one of the known web paths: it becomes the page to open, true.
bool SetWebviewPath(const QString &path);

// Does what `path` asks for. `onFailed` runs when nothing could be done, or when a screen
// was asked for and the scene manager refused it (login, splash, play screen, a page shown).
Routine<> UrlSchemeEvent(SchemePath path, std::function<void()> onFailed = {});

// Plugs the routing in: links that arrive while the app runs, and the catalogue's start.
void Install();
}
