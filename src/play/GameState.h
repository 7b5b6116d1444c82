#pragma once
// Small enumerations of the booth play channel.
#include <QString>

// What the booth server says about the machine as a whole.
enum class GameState { NONE = 0, MAINTENANCE = 1, SOLD_OUT = 2, REPLENISH = 3 };

// A crane button went down (move) or up (stop); the name is the play message's event.
enum class CraneButtonEvent { move = 0, stop = 1 };

inline QString CraneButtonEventName(CraneButtonEvent e)
{
    return e == CraneButtonEvent::move ? QStringLiteral("move") : QStringLiteral("stop");
}

inline QString GameStateName(GameState s)
{
    switch (s) {
    case GameState::MAINTENANCE: return QStringLiteral("MAINTENANCE");
    case GameState::SOLD_OUT: return QStringLiteral("SOLD_OUT");
    case GameState::REPLENISH: return QStringLiteral("REPLENISH");
    case GameState::NONE: break;
    }
    return QStringLiteral("NONE");
}
