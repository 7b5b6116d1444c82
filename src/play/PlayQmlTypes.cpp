/*
 * Registers the play screen's types for QML, at version 1.0 of the module name the caller passes.
 */
#include "play/PlayQmlTypes.h"

#include "play/CountDownTimer.h"
#include "play/CoverImage.h"
#include "play/GameOrientation.h"
#include "play/PlayHistoryDialog.h"

#include <QQmlEngine>

void PlayQmlTypes::registerTypes(const char *uri)
{
    // Shared by all calls: the first uri wins, and a later call with another one registers nothing
    // there.
    static bool done = false;
    if (done)
        return;
    done = true;
    qmlRegisterUncreatableMetaObject(CoverTypesMeta::staticMetaObject, uri, 1, 0, "CoverTypes", QStringLiteral("an enumeration"));
    qmlRegisterType<CoverTypeSprite>(uri, 1, 0, "CoverTypeSprite");
    qmlRegisterType<CoverImage>(uri, 1, 0, "CoverImage");
    qmlRegisterUncreatableType<CountDownTimer>(uri, 1, 0, "CountDownTimer", QStringLiteral("made by CountDownTimer::CreateTimer"));
    qmlRegisterType<GameOrientation>(uri, 1, 0, "GameOrientation");
    qmlRegisterType<PlayHistoryDialog>(uri, 1, 0, "PlayHistoryDialog");
}
