#include "startup/LoginBonus.h"

#include "analytics/ReproUtil.h"
#include "api/ApiCalls.h"
#include "api/NetworkManager.h"
#include "catalogue/ScenePrizeList.h"
#include "chrome/Footer.h"
#include "dialogs/DialogManager.h"
#include "frame/DF.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "startup/BonusTicketsDialog.h"
#include "startup/TutorialDialog.h"
#include "storage/Preferences.h"

#include <QDate>

#include <type_traits>

namespace {
QString text(const char *key)
{
    return UiText::Get(QString::fromLatin1(key));
}

bool inTransition()
{
    return SceneManager::Instance()->IsTransition();
}

// The prize list's footer, when the prize list has been made.
Footer *footer()
{
    auto *scene = qobject_cast<ScenePrizeList *>(SceneManager::Instance()->CurrentScene());
    if (!scene && SceneManager::Instance()->UiParent())
        scene = SceneManager::Instance()->UiParent()->findChild<ScenePrizeList *>();
    return scene ? scene->m_Footer.data() : nullptr;
}

void refreshFooter()
{
    if (Footer *f = footer())
        f->Initialize(false);
    else if (ScenePrizeList::s_FooterInitialize)
        ScenePrizeList::s_FooterInitialize();
}

void refreshTicketCount()
{
    if (Footer *f = footer())
        f->UpdateTicketCount();
    else if (ScenePrizeList::s_FooterInitialize)
        ScenePrizeList::s_FooterInitialize();
}

// Shows one grant and yields once it has been closed.
template <class Entry>
Routine<bool> ShowGrant(Entry entry, TicketTypes type)
{
    QPointer<BonusTicketsDialog> dialog = DialogManager::Instance()->GetOrCreateDialog<BonusTicketsDialog>();
    if (!dialog)
        co_return false;
    // The one dialog shows the grants in turn: the last one first finishes closing.
    const auto closed = [dialog] { return !dialog || !dialog->isVisible(); };
    co_await waitUntil(closed);
    if (!dialog)
        co_return false;
    if constexpr (std::is_same_v<Entry, BonusTicketsResultData>)
        dialog->SetBonusTicketInfo(entry, type);
    else
        dialog->SetTicketInfo(entry, type);
    co_await waitUntil([] { return !inTransition(); });
    if (!dialog)
        co_return false;
    // It always closes as OK, so "not OK" means it was never shown.
    const QPointer<DialogBase> shown(dialog.data());
    co_return co_await DialogBase::ShowAndWait(shown);
}

RoutineOwner &runner()
{
    return SceneManager::Instance()->Routines();
}
}

Routine<> LoginBonus::ShowLoginBonusTicketsDialog(bool loginPointShow)
{
    const ApiReply<TicketsLoginResult> reply = co_await NetworkManager::Instance()->Run(ApiCalls::UsersLoginTickets());
    if (!reply.record || !reply.record->Result())
        co_return;
    bool shown = false;
    for (const TicketsLoginResultData &entry : reply.record->LoginTicketData()) {
        if (entry.Num() == 0)
            continue;
        shown = co_await ShowGrant(entry, TicketTypes::LOGIN) || shown;
    }
    for (const TicketsLoginResultData &entry : reply.record->EventTicketData()) {
        if (entry.Num() == 0)
            continue;
        shown = co_await ShowGrant(entry, TicketTypes::EVENT) || shown;
    }
    if (shown)
        ReproUtil::SendEvent(ReproUtil::Repro_Event::GET_TICKET);
    if (loginPointShow)
        co_await ShowLoginPointDialog();
    else
        refreshTicketCount();
}

Routine<> LoginBonus::ShowLoginPointDialog()
{
    const ApiReply<PointLoginResult> reply = co_await NetworkManager::Instance()->Run(ApiCalls::PointsLogin());
    if (!reply.record || !reply.record->Result()) {
        refreshFooter();
        co_return;
    }
    Preferences::SetString(DF::PREFS_KEY_LOGIN_POINT, QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    Preferences::Save();
    if (reply.record->Point() == 0) {
        refreshFooter();
        co_return;
    }
    QPointer<LoginPointDialog> dialog = DialogManager::Instance()->GetOrCreateDialog<LoginPointDialog>(QStringLiteral("LoginBonus"));
    if (!dialog) {
        refreshFooter();
        co_return;
    }
    dialog->Initialize(text("login_point_bonus"), text("login_point_get").replace(QStringLiteral("{0}"), QString::number(reply.record->Point())),
                       text("dialog_close"));
    co_await waitUntil([] { return !inTransition(); });
    if (!dialog)
        co_return;
    ReproUtil::SendEvent(ReproUtil::Repro_Event::LOGIN_COMPLETE_LOGINBONUS);
    const QPointer<DialogBase> shown(dialog.data());
    co_await DialogBase::ShowAndWait(shown);
    refreshFooter();
}

Routine<> LoginBonus::ShowBonusTicketsEventDialog()
{
    const ApiReply<BonusTicketsResult> reply = co_await NetworkManager::Instance()->Run(ApiCalls::UsersBonusTicketsEvent());
    if (!reply.record || !reply.record->Result())
        co_return;
    for (const BonusTicketsResultData &entry : reply.record->Data()) {
        if (entry.Num() == 0)
            continue;
        co_await ShowGrant(entry, TicketTypes::EVENT);
        refreshTicketCount();
    }
}

Routine<> LoginBonus::ShowTutorial()
{
    co_await waitUntil([] { return !inTransition(); });
    Preferences::SetInt(DF::PREFS_KEY_SHOW_TUTORIAL, 0);
    Preferences::Save();
    QPointer<TutorialDialog> dialog = DialogManager::Instance()->GetOrCreateDialog<TutorialDialog>();
    if (dialog && dialog->PageCount() > 0) {
        const QPointer<DialogBase> shown(dialog.data());
        co_await DialogBase::ShowAndWait(shown);
    }
    ReproUtil::SendEvent(ReproUtil::Repro_Event::TUTORIAL_COMPLETE_REGIST);
    co_await ShowLoginBonusTicketsDialog(true);
}

void LoginBonus::Install()
{
    ScenePrizeList::s_ShowTutorial = [] { runner().start(ShowTutorial()); };
    ScenePrizeList::s_ShowLoginBonusTicketsDialog = [](bool loginPointShow) { runner().start(ShowLoginBonusTicketsDialog(loginPointShow)); };
    ScenePrizeList::s_ShowLoginPointDialog = [] { runner().start(ShowLoginPointDialog()); };
}

void LoginBonus::Uninstall()
{
    ScenePrizeList::s_ShowTutorial = nullptr;
    ScenePrizeList::s_ShowLoginBonusTicketsDialog = nullptr;
    ScenePrizeList::s_ShowLoginPointDialog = nullptr;
}
