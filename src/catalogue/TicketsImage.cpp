/*
 * Picks a ticket's drawing by its kind and fills in a ticket row. A row's initialize passes the
 * kind to its picture, which searches its sprite list and publishes the matching component, or
 * hides itself. Sprites are held by weak pointers, so each walk over the list has to allow for
 * deleted ones.
 */
#include "catalogue/TicketsImage.h"

void TicketsSprite::setTicketType(int type)
{
    m_TicketType = TicketTypes(type);
    Q_EMIT changed();
}

void TicketsSprite::setTicketSprite(QQmlComponent *sprite)
{
    m_TicketSprite = sprite;
    Q_EMIT changed();
}

TicketsImage::TicketsImage(QQuickItem *parent) : QQuickItem(parent) {}

void TicketsImage::UpdateTicket(int ticketType)
{
    QQmlComponent *picture = nullptr;
    // The first match wins, so a second sprite of the same kind is never shown.
    for (const QPointer<TicketsSprite> &sprite : std::as_const(m_TicketsList)) {
        if (sprite && sprite->TicketTypeValue() == ticketType) {
            picture = sprite->TicketSprite();
            break;
        }
    }
    // Signals only on a real change, so a row reused for the same kind does not make bindings
    // reload the drawing.
    if (picture != m_TicketImage) {
        m_TicketImage = picture;
        Q_EMIT ticketImageChanged();
    }
    setVisible(picture != nullptr);
}

QList<TicketsSprite *> TicketsImage::TicketsList() const
{
    QList<TicketsSprite *> list;
    for (const QPointer<TicketsSprite> &s : m_TicketsList)
        if (s)
            list.append(s);
    return list;
}

QQmlListProperty<TicketsSprite> TicketsImage::ticketsList()
{
    using L = QQmlListProperty<TicketsSprite>;
    // QML edits m_TicketsList directly through these callbacks. Size and index count deleted
    // sprites too, which read as null here, whereas TicketsList() drops them.
    return L(this, &m_TicketsList,
             [](L *l, TicketsSprite *s) { static_cast<QList<QPointer<TicketsSprite>> *>(l->data)->append(s); },
             [](L *l) { return static_cast<QList<QPointer<TicketsSprite>> *>(l->data)->size(); },
             [](L *l, qsizetype i) { return static_cast<QList<QPointer<TicketsSprite>> *>(l->data)->at(i).data(); },
             [](L *l) { static_cast<QList<QPointer<TicketsSprite>> *>(l->data)->clear(); });
}

void TicketElement::initialize(TicketTypes type, const QString &limitDate)
{
    if (m_TicketImage)
        m_TicketImage->UpdateTicket(type);
    // The text item is known only as a QQuickItem, so its text is set and read back by property
    // name.
    if (m_ExpirationDateText)
        m_ExpirationDateText->setProperty("text", limitDate);
}

QString TicketElement::ExpirationDate() const
{
    return m_ExpirationDateText ? m_ExpirationDateText->property("text").toString() : QString();
}
