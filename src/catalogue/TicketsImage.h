#pragma once
// Ticket pictures: one kind and its drawing (TicketsSprite), a picture that switches by kind
// (TicketsImage) and one row of a ticket list (TicketElement).
#include "api/records/TicketTypes.h"

#include <QList>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlListProperty>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class TicketsSprite : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Set once in the asset; read-only for code.
    Q_PROPERTY(int ticketType READ TicketTypeValue WRITE setTicketType NOTIFY changed)
    Q_PROPERTY(QQmlComponent *ticketSprite READ TicketSprite WRITE setTicketSprite NOTIFY changed)
public:
    using QObject::QObject;
    TicketTypes TicketType() const { return m_TicketType; }
    int TicketTypeValue() const { return int(m_TicketType); }
    QQmlComponent *TicketSprite() const { return m_TicketSprite; }
    void setTicketType(int type);
    void setTicketSprite(QQmlComponent *sprite);
Q_SIGNALS:
    void changed();

private:
    TicketTypes m_TicketType = TicketTypes::LOGIN;
    QPointer<QQmlComponent> m_TicketSprite;
};

class TicketsImage : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQmlListProperty<TicketsSprite> m_TicketsList READ ticketsList)
    // The drawing shown now (none while hidden); the asset puts it in a Loader.
    Q_PROPERTY(QQmlComponent *m_TicketImage READ TicketImage NOTIFY ticketImageChanged)
public:
    explicit TicketsImage(QQuickItem *parent = nullptr);

    // Shows the first sprite of that kind; hides the picture when there is none.
    Q_INVOKABLE void UpdateTicket(int ticketType);
    void UpdateTicket(TicketTypes ticketType) { UpdateTicket(int(ticketType)); }

    QQmlComponent *TicketImage() const { return m_TicketImage; }
    QQmlListProperty<TicketsSprite> ticketsList();
    QList<TicketsSprite *> TicketsList() const;
    void AddSprite(TicketsSprite *sprite) { m_TicketsList.append(sprite); }

Q_SIGNALS:
    void ticketImageChanged();

private:
    QList<QPointer<TicketsSprite>> m_TicketsList;
    QPointer<QQmlComponent> m_TicketImage;
};

class TicketElement : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TicketsImage *m_TicketImage MEMBER m_TicketImage)
    Q_PROPERTY(QQuickItem *m_ExpirationDateText MEMBER m_ExpirationDateText)
public:
    using QQuickItem::QQuickItem;

    void initialize(TicketTypes type, const QString &limitDate);
    // Exact, case-sensitive: anything unknown, and no text, is an event ticket.
    static TicketTypes GetTicketTypes(const QString &type) { return TicketTypeFromKind(type); }

    QString ExpirationDate() const;

    QPointer<TicketsImage> m_TicketImage;
    QPointer<QQuickItem> m_ExpirationDateText;
};
