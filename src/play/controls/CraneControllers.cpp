/*
 * Connects the control sets to the socket and passes keys and echoes to the one in use. Both go
 * through m_current, so they reach no set until GetControllerFromGameType has picked one.
 * ConnectSocket wires just the sets assigned when it is called.
 */
#include "play/controls/CraneControllers.h"

#include "play/GameSocket.h"

#include <QKeyEvent>

void CraneControllers::setSet(QPointer<CraneController> &slot, CraneController *c)
{
    if (slot == c)
        return;
    slot = c;
    Q_EMIT controllersChanged();
}

void CraneControllers::keyPressEvent(QKeyEvent *event)
{
    event->setAccepted(m_current && m_current->KeyDown(event->key(), event->isAutoRepeat()));
}

void CraneControllers::keyReleaseEvent(QKeyEvent *event)
{
    event->setAccepted(m_current && m_current->KeyUp(event->key(), event->isAutoRepeat()));
}

QList<CraneController *> CraneControllers::All() const
{
    QList<CraneController *> all;
    for (CraneController *c : {m_normal.data(), m_triple.data(), m_lever.data(), m_sweetLand.data()})
        if (c)
            all.append(c);
    return all;
}

CraneController *CraneControllers::GetControllerFromGameType(CraneGameType type)
{
    // Models without a case below use this set. If the chosen slot is empty, all sets are
    // deactivated and null is returned.
    CraneController *chosen = m_normal;
    switch (type) {
    case CraneGameType::ClenaWide: chosen = m_triple; break;
    case CraneGameType::TripleCatcher:
    case CraneGameType::TwinGemini: chosen = m_lever; break;
    case CraneGameType::SweetLand: chosen = m_sweetLand; break;
    default: break;
    }
    for (CraneController *c : All())
        c->SetControlActive(c == chosen);
    if (chosen)
        chosen->SetGameType(type);
    if (m_current != chosen) {
        m_current = chosen;
        Q_EMIT currentChanged();
    }
    return chosen;
}

void CraneControllers::ConnectSocket(GameSocket *socket)
{
    for (CraneController *c : All()) {
        // Emptying the callbacks turns SendMove and SendStop into no-ops and drops the captured
        // socket pointer.
        if (!socket) {
            c->OnMoveEvent = nullptr;
            c->OnStopEvent = nullptr;
            continue;
        }
        c->OnMoveEvent = [socket](const QJsonValue &b) { socket->EmitButtonEvent(CraneButtonEvent::move, b); };
        c->OnStopEvent = [socket](const QJsonValue &b) { socket->EmitButtonEvent(CraneButtonEvent::stop, b); };
    }
    if (!socket)
        return;
    QPointer<CraneControllers> self(this);
    socket->OnButtonEvent = [self, socket](const QJsonObject &json) {
        // Noted before the check below, so the socket records the echo even when no set is chosen.
        socket->NoteButtonEcho(json);
        if (self && self->m_current)
            self->m_current->ReceiveEventData(json);
    };
}
