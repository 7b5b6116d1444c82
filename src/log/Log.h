#pragma once
// The app's log categories, one per area, and the start-up rule for what is on. A release build
// starts with every message off; QT_LOGGING_RULES turns any of them back on in every build,
// e.g. QT_LOGGING_RULES="catchova.*=true" or "catchova.play.debug=true", and a QT_LOGGING_CONF
// file replaces the default.
// No message carries a token, a cookie, a password or a sign-in code: log what happened and
// sizes or names, never the secret values.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApp)       // catchova.app: start-up and command line
Q_DECLARE_LOGGING_CATEGORY(lcStorage)   // catchova.storage: the preference store
Q_DECLARE_LOGGING_CATEGORY(lcFrame)     // catchova.frame: settings, texts, screens, loading
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)  // catchova.platform: TLS, web view, sign-in, video
Q_DECLARE_LOGGING_CATEGORY(lcDialogs)   // catchova.dialogs
Q_DECLARE_LOGGING_CATEGORY(lcSound)     // catchova.sound
Q_DECLARE_LOGGING_CATEGORY(lcApi)       // catchova.api: requests and picture downloads
Q_DECLARE_LOGGING_CATEGORY(lcCatalogue) // catchova.catalogue: the prize list
Q_DECLARE_LOGGING_CATEGORY(lcPlay)      // catchova.play: the booth, its socket and controls
Q_DECLARE_LOGGING_CATEGORY(lcWeb)       // catchova.web: the in-app web pages
Q_DECLARE_LOGGING_CATEGORY(lcStartup)   // catchova.startup: splash and login
Q_DECLARE_LOGGING_CATEGORY(lcSocketIo)  // catchova.socketio: the Socket.IO client and its codec

namespace Log {
// Called once at start-up. Outside a debug build every category starts off. Messages go to
// Qt's own output (no handler of ours swallows them).
void Configure(bool debugBuild);
}
