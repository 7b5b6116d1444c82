#pragma once
// The marketing events and user profile. One event goes out to every service of its row: the
// marketing SDK, the attribution SDK (the row's event token), the social network's app events and
// the analytics SDK; a guest's event of a row that has a guest form is sent again under it.
// Events go out in the order they were sent; the first one after a login without a stored
// offerwall user id waits for that id to be fetched.
#include "frame/Routine.h"

#include <QDate>
#include <QString>

#include <functional>

namespace ReproUtil {
enum class Repro_Event {
    DEFALUT = 0,
    INIT,
    TOP_SHOW_PLIZE_ALL,
    TOP_SHOW_PLIZE_CATEGORY,
    TOP_SHOW_PLIZE_HOWTOPLAY,
    CHARGE_TAP_CREDIT_BUTTON,
    CHARGE_TAP_STORE_BUTTON,
    CHARGE_TAP_TAPJOY_BUTTON,
    CHARGE_COMPLETE_CREDIT,
    CHARGE_COMPLETE_STORE,
    CHARGE_COMPLETE_TAPJOY,
    PLAY_TAP_GAME,
    PLAY_COMPLETE_GAMESTART,
    PLAY_COMPLETE_FIRST_TICKET_USE,
    PLAY_COMPLETE_GAMESUCCESS,
    PLAY_COMPLETE_GAMESUCCESS_POINT,
    PLAY_COMPLETE_GAMESUCCESS_TICKET,
    PLAY_COMPLETE_GAMEEND,
    PLAY_SHOW_GAME_LANDSCAPE,
    PLAY_COMPLETE_RESERVE,
    TUTORIAL_COMPLETE_REGIST,
    LOGIN_COMPLETE_LOGINBONUS,
    LOGIN_COMPLETE,
    NOT_GUEST_LOGIN_COMPLETE,
    LOGIN_TAP_GUEST,
    LOGIN_START_GUEST,
    GET_TICKET,
    PHONE_VERIFICATION_COMPLETE,
    SUBSCRIPTION_PURCHASE_COMPLETE,
    FIRST_PURCHASE,
    FIRST_DELIVERY_REQUEST,
    SHOW_TEXT_SEARCH_WINDOW,
};

// One row of the fan-out: the names each service knows the event by ("" = not sent there).
struct EventRow {
    Repro_Event member;
    const char *repro;
    const char *facebook;
    const char *firebase;
    const char *adjust;
    bool guest;
};
// The row of an event; nullptr for DEFALUT and unknown values.
const EventRow *Row(Repro_Event event);
QString EventName(Repro_Event event);

// Queues the event; `property` is a JSON text of event properties or empty.
void SendEvent(Repro_Event event, const QString &property = {});
Routine<> DoSendReproEventTracking(Repro_Event sendEvent, QString property);
// Events queued and not yet sent.
int PendingEvents();

// The marketing SDK's start (once per run, from the splash flow).
void Initialzie();
// The OS version as the profile wants it, from an OS description.
QString OsVersion(const QString &description);
bool GetIsEnableNotification();
void OnTokenReceived(const QString &token);
void OnMessageReceived(const QString &message);
void SetUserId(const QString &userId);

void SetStringProfile(const QString &key, const QString &value);
void SetIntProfile(const QString &key, int value);
void SetDateProfile(const QString &key, const QDate &value);

// The profile upload: the server's user profile and purchase amount as profile values.
void GetAndSendUserProfileSettings();
Routine<> DoGetAndSendUserProfileSettings();

// Awaited before each event when set (the signed-in user's id is fetched when none is stored).
inline std::function<Routine<>()> BeforeEvent;
// Whether the platform lets the app show notifications (false on any error).
inline std::function<bool()> NotificationsEnabled;
}
