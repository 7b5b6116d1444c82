#pragma once
// The marketing events the app names. Until the full fan-out to every service is wired, an
// event is recorded once under its member name, so flows and tests can see what was sent.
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

QString EventName(Repro_Event event);
// Records "repro_event" with {"event": member name} and, when given, the JSON properties text.
void SendEvent(Repro_Event event, const QString &property = {});
// Run before each event when set (the signed-in user's id is fetched when none is stored).
inline std::function<void()> BeforeEvent;
}
