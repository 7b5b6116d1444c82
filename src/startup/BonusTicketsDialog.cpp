/*
 * Fills the two login dialogs by writing the "text" property of items bound from QML, and reads
 * the shown texts back from those same items, so no separate copy is kept. Both ticket setters
 * pass their record's count and limit date to SetInfo, which picks the wording by ticket type.
 */
#include "startup/BonusTicketsDialog.h"

#include "catalogue/TicketsImage.h"
#include "frame/UiText.h"

namespace {
QString text(const char *key)
{
    return UiText::Get(QString::fromLatin1(key));
}

void setText(QQuickItem *item, const QString &value)
{
    // An item that is not bound or already destroyed is skipped, so a layout may leave one out.
    if (item)
        item->setProperty("text", value);
}

QString textOf(const QQuickItem *item)
{
    // Without an item the result is an empty string.
    return item ? item->property("text").toString() : QString();
}
}

void BonusTicketsDialog::SetTicketInfo(const TicketsLoginResultData &ticketData, TicketTypes type)
{
    SetInfo(ticketData.Num(), ticketData.LimitDate(), type);
}

void BonusTicketsDialog::SetBonusTicketInfo(const BonusTicketsResultData &ticketData, TicketTypes type)
{
    SetInfo(ticketData.Num(), ticketData.LimitDate(), type);
}

void BonusTicketsDialog::SetInfo(int num, const QString &limitDate, TicketTypes type)
{
    const QString count = QString::number(num);
    // A count of 3 puts "3" in place of {0}. This is the caption for all types but EVENT, which
    // overwrites it below.
    setText(m_Caption, text("login_tickets_dialog_title").replace(QStringLiteral("{0}"), count));
    setText(m_CloseButtonText, text("dialog_close"));
    switch (type) {
    case TicketTypes::NEW:
        setText(m_LoginBonusText, text("login_tickets_dialog_new_register"));
        break;
    case TicketTypes::LOGIN:
        setText(m_LoginBonusText, text("login_tickets_dialog_login"));
        break;
    case TicketTypes::EVENT:
        setText(m_Caption, text("event_tickets_dialog_title").replace(QStringLiteral("{0}"), count));
        setText(m_LoginBonusText, text("login_tickets_dialog_event"));
        break;
    default:
        break; // the subtitle stays as it was
    }
    // The picture is updated for each type, including those the switch does not handle.
    if (m_TicketImage)
        m_TicketImage->UpdateTicket(type);
    setText(m_LimitDateText, limitDate);
}

void BonusTicketsDialog::CloseDialog(bool isOkSelect)
{
    // The argument is dropped: even a call with false reaches the base class as true.
    Q_UNUSED(isOkSelect);
    DialogBase::CloseDialog(true);
}

QString BonusTicketsDialog::Caption() const { return textOf(m_Caption); }
QString BonusTicketsDialog::Subtitle() const { return textOf(m_LoginBonusText); }
QString BonusTicketsDialog::LimitDate() const { return textOf(m_LimitDateText); }

void LoginPointDialog::Initialize(const QString &caption, const QString &description, const QString &buttonText)
{
    setText(m_Caption, caption);
    setText(m_Description, description);
    setText(m_CloseButtonText, buttonText);
}

QString LoginPointDialog::Caption() const { return textOf(m_Caption); }
QString LoginPointDialog::Description() const { return textOf(m_Description); }
