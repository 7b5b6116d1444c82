/*
 * Fetches the point and ticket counts shown in the bar and sends its buttons to the charge dialog,
 * the side menu or a web page. Each server request is a coroutine started through a RoutineOwner
 * member, and it checks a QPointer to the footer after the wait before touching any field. Web
 * pages open in a fixed order: the path is stored in Preferences and saved, then the web-view
 * scene is entered.
 */
#include "chrome/Footer.h"

#include "account/TokenCheck.h"
#include "api/ApiCalls.h"
#include "api/NetworkManager.h"
#include "chrome/SideMenu.h"
#include "frame/DF.h"
#include "frame/DfWWWPath.h"
#include "frame/NavigationHooks.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "storage/Preferences.h"

#include <QLocale>
#include <QUrl>

Footer::Footer(QQuickItem *parent) : QQuickItem(parent)
{
    // Both texts start as "0" while the numbers stay at -1, so only Point() and Ticket() tell a
    // missing answer from a real zero.
    m_pointText = m_ticketText = CountText(0);
}

Footer::~Footer() = default;

QString Footer::CountText(int count)
{
    // Grouped the same way in every language: "12,345".
    return QLocale(QLocale::English).toString(count);
}

void Footer::Initialize(bool showContactButton)
{
    m_contactShown = showContactButton;
    if (m_ContactButton)
        m_ContactButton->setVisible(showContactButton);
    if (m_MenuButton)
        m_MenuButton->setVisible(!showContactButton);
    Q_EMIT modeChanged();
    m_pointCaption = UiText::Get(QStringLiteral("possession_point"));
    m_unit = UiText::Get(QStringLiteral("icp"));
    m_ticketUnit = UiText::Get(QStringLiteral("ticket_unit"));
    m_chargeText = UiText::Get(QStringLiteral("charge_button_text"));
    Q_EMIT textsChanged();
    m_counts.start(DoInitialize());
}

Routine<> Footer::DoInitialize()
{
    QPointer<Footer> self(this);
    const ApiReply<PointIndexResult> reply = co_await NetworkManager::Instance()->Run(ApiCalls::PointsIndex());
    if (!self)
        co_return;
    if (reply.record && reply.record->Result())
        UpdatePoint(reply.record->UserPoint());
    // Tickets are asked for even when the point request failed, and only after it has been
    // answered.
    co_await DoUpdateTicketCount();
}

Routine<> Footer::DoUpdatePointCount()
{
    QPointer<Footer> self(this);
    const ApiReply<PointIndexResult> reply = co_await NetworkManager::Instance()->Run(ApiCalls::PointsIndex());
    if (self && reply.record && reply.record->Result())
        UpdatePoint(reply.record->UserPoint());
}

void Footer::RefreshShownPoints()
{
    // The search goes through the whole tree below the root. isVisible() is also false when an
    // ancestor is hidden, so footers on hidden screens send no request.
    QQuickItem *root = SceneManager::Instance()->UiParent();
    if (!root)
        return;
    for (Footer *f : root->findChildren<Footer *>())
        if (f->isVisible())
            f->UpdatePointCount();
}

Routine<> Footer::DoUpdateTicketCount()
{
    // This needs its own guard, because it runs alone under m_tickets as well as at the end of
    // DoInitialize.
    QPointer<Footer> self(this);
    const ApiReply<TicketIndexResult> reply = co_await NetworkManager::Instance()->Run(ApiCalls::TicketsIndex());
    if (!self)
        co_return;
    // A failed answer leaves the last count on show instead of resetting it.
    if (reply.record && reply.record->Result())
        UpdateTicket(reply.record->UserTicket());
}

void Footer::UpdatePoint(int point)
{
    m_point = point;
    m_pointText = CountText(point);
    Q_EMIT countsChanged();
}

void Footer::UpdateTicket(int ticket)
{
    m_ticket = ticket;
    m_ticketText = CountText(ticket);
    Q_EMIT countsChanged();
}

void Footer::CloseChargeDialog()
{
    if (s_CloseChargeDialog)
        s_CloseChargeDialog();
}

void Footer::ShowChargeWays()
{
    if (s_ShowChargeDialog) {
        s_ShowChargeDialog();
        return;
    }
    // Without the store's dialog, the card charge page is the way to charge.
    Preferences::SetString(DF::PREFS_RREQUEST_WEBVIEW, DfWWWPath::WWW_POINT_CHARGE);
    Preferences::Save();
    SceneManager::Instance()->Transition(QStringLiteral("SceneCustomWebView"));
}

void Footer::onChargeButton()
{
    // A second tap is dropped while DoCharge still waits, since m_charge then has a running
    // routine.
    if (SceneManager::Instance()->IsTransition() || m_charge.runningCount() > 0)
        return;
    m_charge.start(DoCharge());
}

Routine<> Footer::DoCharge()
{
    IBusyIndicator *indicator = SceneManager::Instance()->Indicator();
    if (indicator)
        indicator->Show(true);
    TokenCheck *check = TokenCheck::Instance();
    check->CheckTokenBeforeAction([] { ShowChargeWays(); });
    // Whatever the check said (refused, gave up, or the action ran), the indicator goes.
    const auto checked = [check] { return check->Routines().runningCount() == 0; };
    // The wait covers every routine the token check is running, so the indicator stays up until
    // the last of them ends.
    co_await waitUntil(checked);
    // The indicator is asked for again because the one fetched before the wait may no longer be
    // current.
    if (IBusyIndicator *i = SceneManager::Instance()->Indicator())
        i->Hide();
}

void Footer::onMenuButton()
{
    if (m_SideMenu)
        m_SideMenu->Show();
}

void Footer::onContactButton()
{
    OpenContactPage();
}

QString Footer::ContactPagePath()
{
    QString path = DfWWWPath::WWW_INQUIRY_INDEX;
    const int booth = Preferences::GetInt(DF::PREFS_KEY_BOOTH_ID, -1);
    if (booth == -1)
        return path;
    // Booth 12 with branch "a/b" adds "/12/a%2Fb" to the index path; without a branch only "/12"
    // is added.
    path += QLatin1Char('/') + QString::number(booth);
    // The branch comes from the server: encoded, so it stays one path element.
    const QString branch = Preferences::GetString(DF::PREFS_KEY_BOOTH_BRANCH);
    if (!branch.isEmpty())
        path += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(branch));
    return path;
}

void Footer::OpenContactPage()
{
    SceneManager *sm = SceneManager::Instance();
    // Leaving before the store keeps a transition under way from having its requested page
    // replaced.
    if (sm->IsTransition())
        return;
    Preferences::SetString(DF::PREFS_RREQUEST_WEBVIEW, ContactPagePath());
    Preferences::Save();
    // With a booth in the path the page needs a valid token: the transition checks it.
    sm->Transition(QStringLiteral("SceneCustomWebView"));
}
