/*
 * Declares two dialogs whose items are assigned from QML through MEMBER properties and filled from
 * C++. The items have to be bound before the setters run, because a text meant for a null item is
 * dropped and not applied later. Both onClose slots close the dialog as OK.
 */
#pragma once
// One grant of tickets at login: how many, the kind's picture and until when they are valid.
#include "api/records/PaymentRecords.h"
#include "api/records/TicketTypes.h"
#include "dialogs/DialogBase.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "catalogue/TicketsImage.h"

class BonusTicketsDialog : public DialogBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_CloseButton MEMBER m_CloseButton)
    Q_PROPERTY(QQuickItem *m_CloseButtonText MEMBER m_CloseButtonText)
    Q_PROPERTY(QQuickItem *m_HeaderCloseButton MEMBER m_HeaderCloseButton)
    Q_PROPERTY(QQuickItem *m_Caption MEMBER m_Caption)
    Q_PROPERTY(QQuickItem *m_LoginBonusText MEMBER m_LoginBonusText)
    Q_PROPERTY(TicketsImage *m_TicketImage MEMBER m_TicketImage)
    Q_PROPERTY(QQuickItem *m_LimitDateText MEMBER m_LimitDateText)
public:
    using DialogBase::DialogBase;

    // The two setters differ only in the record they take; the type comes from the caller and is
    // not read from the record.
    void SetTicketInfo(const TicketsLoginResultData &ticketData, TicketTypes type);
    void SetBonusTicketInfo(const BonusTicketsResultData &ticketData, TicketTypes type);
    // Whichever way it closes, it closes as OK.
    void CloseDialog(bool isOkSelect = true) override;

    // These read the bound items, so they return what is displayed now, or an empty string when
    // the item is missing.
    QString Caption() const;
    QString Subtitle() const;
    QString LimitDate() const;

    // QPointer turns null when QML destroys the item, so the null checks in the setters and
    // getters also hold during teardown.
    QPointer<QQuickItem> m_CloseButton;
    QPointer<QQuickItem> m_CloseButtonText;
    QPointer<QQuickItem> m_HeaderCloseButton;
    QPointer<QQuickItem> m_Caption;
    QPointer<QQuickItem> m_LoginBonusText;
    QPointer<TicketsImage> m_TicketImage;
    QPointer<QQuickItem> m_LimitDateText;

public Q_SLOTS:
    void onClose() { CloseDialog(true); }

private:
    // Handles NEW, LOGIN and EVENT; another type keeps the previous subtitle.
    void SetInfo(int num, const QString &limitDate, TicketTypes type);
};

// The daily login points: a caption, one line and a close button.
class LoginPointDialog : public DialogBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_Caption MEMBER m_Caption)
    Q_PROPERTY(QQuickItem *m_Description MEMBER m_Description)
    Q_PROPERTY(QQuickItem *m_CloseButton MEMBER m_CloseButton)
    Q_PROPERTY(QQuickItem *m_CloseButtonText MEMBER m_CloseButtonText)
    Q_PROPERTY(QQuickItem *m_HeaderCloseButton MEMBER m_HeaderCloseButton)
public:
    using DialogBase::DialogBase;

    // Takes finished texts: placeholders are not filled in here, and the strings are shown as
    // passed.
    void Initialize(const QString &caption, const QString &description, const QString &buttonText);
    using DialogBase::ShowDialog;

    QString Caption() const;
    QString Description() const;

    QPointer<QQuickItem> m_Caption;
    QPointer<QQuickItem> m_Description;
    QPointer<QQuickItem> m_CloseButton;
    QPointer<QQuickItem> m_CloseButtonText;
    QPointer<QQuickItem> m_HeaderCloseButton;

public Q_SLOTS:
    void onClose() { CloseDialog(true); }
};
