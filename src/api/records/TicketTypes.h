#pragma once
// Kinds of play tickets, as the server names them in text.
#include <QString>

enum class TicketTypes { NEW = 0, LOGIN = 1, EVENT = 2, SUBSCRIPTION = 3, HOTEN = 4 };

// Exact, case-sensitive; no text or an unknown word is an event ticket.
inline TicketTypes TicketTypeFromKind(const QString &kind)
{
    if (kind == QLatin1String("new"))
        return TicketTypes::NEW;
    if (kind == QLatin1String("login"))
        return TicketTypes::LOGIN;
    if (kind == QLatin1String("subscription"))
        return TicketTypes::SUBSCRIPTION;
    if (kind == QLatin1String("hoten"))
        return TicketTypes::HOTEN;
    return TicketTypes::EVENT;
}
