#pragma once
// The bar under the catalogue and the play screen: the user's points and tickets, the charge
// button, and either the side menu's button (catalogue) or the contact button (play screen).
#include "frame/Routine.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>

class SideMenu;

class Footer : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_ChargeButton MEMBER m_ChargeButton)
    Q_PROPERTY(QQuickItem *m_MenuButton MEMBER m_MenuButton)
    Q_PROPERTY(QQuickItem *m_ContactButton MEMBER m_ContactButton)
    Q_PROPERTY(SideMenu *m_SideMenu MEMBER m_SideMenu)
    Q_PROPERTY(QString userPointCaptionText READ UserPointCaptionText NOTIFY textsChanged)
    Q_PROPERTY(QString unitText READ UnitText NOTIFY textsChanged)
    Q_PROPERTY(QString ticketUnitText READ TicketUnitText NOTIFY textsChanged)
    Q_PROPERTY(QString chargeButtonText READ ChargeButtonText NOTIFY textsChanged)
    Q_PROPERTY(QString userPointText READ UserPointText NOTIFY countsChanged)
    Q_PROPERTY(QString userTicketText READ UserTicketText NOTIFY countsChanged)
    Q_PROPERTY(bool contactShown READ ContactShown NOTIFY modeChanged)
public:
    explicit Footer(QQuickItem *parent = nullptr);
    ~Footer() override;

    // The contact button (play screen) or the menu button (catalogue), never both; the texts;
    // then the point count and the ticket count from the server.
    void Initialize(bool showContactButton);
    Routine<> DoUpdateTicketCount();
    void UpdateTicketCount() { m_tickets.start(DoUpdateTicketCount()); }
    void UpdatePoint(int point);
    // Asks the server for the point balance again.
    void UpdatePointCount() { m_points.start(DoUpdatePointCount()); }
    // Every footer on screen does so (after points were granted outside the app's own flows).
    static void RefreshShownPoints();
    void UpdateTicket(int ticket);
    void CloseChargeDialog();

    // The charge dialog lives in a later layer; it plugs in here. `show` loads its payment
    // types and shows it; `close` closes it as not OK when it is open.
    static inline std::function<void()> s_ShowChargeDialog;
    static inline std::function<void()> s_CloseChargeDialog;
    // The way to charge: the charge dialog, or the card charge page without one (signed in).
    static void ShowChargeWays();

    // The inquiry page for the selected booth: "/inquiry/index", then the booth id and its
    // branch when a booth is selected.
    static QString ContactPagePath();
    // Stores that page as the next web page and moves to the web-view screen.
    static void OpenContactPage();

    QString UserPointCaptionText() const { return m_pointCaption; }
    QString UnitText() const { return m_unit; }
    QString TicketUnitText() const { return m_ticketUnit; }
    QString ChargeButtonText() const { return m_chargeText; }
    QString UserPointText() const { return m_pointText; }
    QString UserTicketText() const { return m_ticketText; }
    bool ContactShown() const { return m_contactShown; }
    // The counts shown, -1 before the first answer.
    int Point() const { return m_point; }
    int Ticket() const { return m_ticket; }

    QPointer<QQuickItem> m_ChargeButton;
    QPointer<QQuickItem> m_MenuButton;
    QPointer<QQuickItem> m_ContactButton;
    QPointer<SideMenu> m_SideMenu;

public Q_SLOTS:
    void onChargeButton();
    void onMenuButton();
    void onContactButton();

Q_SIGNALS:
    void textsChanged();
    void countsChanged();
    void modeChanged();

private:
    Routine<> DoInitialize();
    Routine<> DoCharge();
    Routine<> DoUpdatePointCount();
    static QString CountText(int count);

    QString m_pointCaption;
    QString m_unit;
    QString m_ticketUnit;
    QString m_chargeText;
    QString m_pointText;
    QString m_ticketText;
    int m_point = -1;
    int m_ticket = -1;
    bool m_contactShown = false;
    RoutineOwner m_counts;
    RoutineOwner m_tickets;
    RoutineOwner m_points;
    RoutineOwner m_charge;
};
