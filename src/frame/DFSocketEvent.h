/*
 * Plain constants with no logic: code that emits or listens for a booth event names it here
 * instead of repeating the string.
 */
#pragma once
// Socket.IO event names of the booth play channel.
#include <QString>

struct DFSocketEvent {
    static inline const QString EMIT_USER_TOKEN = QStringLiteral("user_token");
    // From here to EVENT_ERROR, the names are ones Socket.IO clients conventionally raise about
    // the connection itself, so their spelling is not free to change.
    static inline const QString EVENT_CONNECT = QStringLiteral("connect");
    static inline const QString EVENT_DISCONNECT = QStringLiteral("disconnect");
    static inline const QString EVENT_RECONNECT = QStringLiteral("reconnect");
    static inline const QString EVENT_CONNECT_ERROR = QStringLiteral("connect_error");
    static inline const QString EVENT_ERROR = QStringLiteral("error");
    // Events are matched by exact text: "status", "booth_status" and "changed_status" are three
    // separate events, and a handler for one does not receive the others.
    static inline const QString WS_GAME_GET_INIT = QStringLiteral("get_init");
    static inline const QString WS_GAME_DATA_INFO = QStringLiteral("data_info");
    static inline const QString WS_GAME_ENTRIES = QStringLiteral("entries");
    static inline const QString WS_GAME_AUDIENCE = QStringLiteral("audience");
    static inline const QString WS_GAME_POINT = QStringLiteral("point");
    static inline const QString WS_GAME_BOOTH_STATUS = QStringLiteral("booth_status");
    static inline const QString WS_GAME_STATUS = QStringLiteral("status");
    static inline const QString WS_GAME_ALERT = QStringLiteral("alert");
    static inline const QString WS_GAME_PLAY = QStringLiteral("play");
    static inline const QString WS_GAME_COUNT = QStringLiteral("count");
    static inline const QString WS_GAME_CHANGED_STATUS = QStringLiteral("changed_status");
};
