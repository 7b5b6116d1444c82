#include "log/Log.h"

Q_LOGGING_CATEGORY(lcApp, "catchova.app")
Q_LOGGING_CATEGORY(lcStorage, "catchova.storage")
Q_LOGGING_CATEGORY(lcFrame, "catchova.frame")
Q_LOGGING_CATEGORY(lcPlatform, "catchova.platform")
Q_LOGGING_CATEGORY(lcDialogs, "catchova.dialogs")
Q_LOGGING_CATEGORY(lcSound, "catchova.sound")
Q_LOGGING_CATEGORY(lcApi, "catchova.api")
Q_LOGGING_CATEGORY(lcCatalogue, "catchova.catalogue")
Q_LOGGING_CATEGORY(lcPlay, "catchova.play")
Q_LOGGING_CATEGORY(lcWeb, "catchova.web")
Q_LOGGING_CATEGORY(lcStartup, "catchova.startup")
Q_LOGGING_CATEGORY(lcSocketIo, "catchova.socketio")

void Log::Configure(bool debugBuild)
{
    // QT_LOGGING_RULES ranks above rules set here, so it turns single categories back on over
    // this; a QT_LOGGING_CONF file ranks below, so when one is named it decides alone.
    if (!debugBuild && !qEnvironmentVariableIsSet("QT_LOGGING_CONF"))
        QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
}
