/*
 * Drives the offerwall from its events: a placement is requested once the connection is up and the
 * user id is set, in whichever order those two arrive. Two flags carry a request's state,
 * isContentRequest while an answer is awaited and isRequestContentAvailable once content was
 * reported, and the show routine waits on them. Dismissed content is requested again at once, so
 * the next showing can start from a loaded placement.
 */
#include "purchase/TapjoyUtil.h"

#include "account/AuthUserIdHash.h"
#include "analytics/FirebaseAnalyticsUtil.h"
#include "chrome/Footer.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "frame/App.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/NavigationHooks.h"
#include "frame/SceneBase.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "purchase/PurchaseServices.h"

#include <QPointer>

TapjoyUtil *TapjoyUtil::Instance()
{
    return &App::current()->get<TapjoyUtil>([] { return new TapjoyUtil; });
}

TapjoyUtil::TapjoyUtil() : m_offerwall(IOfferwall::Create())
{
    // The handlers are installed before Connect, so no connection event can arrive without a
    // receiver.
    Handlers();
    // The callback is stored in another object and may be called after this one is gone, hence the
    // guarded pointer.
    AuthUserIdHash::Instance()->OnOfferwallUserId = [self = QPointer<TapjoyUtil>(this)](const QString &hash) {
        if (self)
            self->setUserId(hash);
    };
    // Connecting is the SDK's own configuration; the app connects once at start.
    m_offerwall->Connect();
}

QString TapjoyUtil::PlacementName()
{
    return Environment::Instance()->GetIsStagingEnv() ? DF::TapjoyTestPlacementName : DF::TapjoyPlacementName;
}

void TapjoyUtil::Handlers()
{
    IOfferwall::Events e;
    // If the user id was accepted first, only the placement is left to request; otherwise the id
    // is fetched, and onSetUserIdSuccess takes over from there.
    e.onConnectSuccess = [this] {
        if (m_IsAlreadySetUserId)
            SetTapjoyPlacement();
        else
            InitTapjoySDK();
    };
    // The flag is kept even without a connection, because onConnectSuccess reads it later and then
    // requests the placement itself.
    e.onSetUserIdSuccess = [this] {
        m_IsAlreadySetUserId = true;
        if (m_offerwall->IsConnected())
            SetTapjoyPlacement();
    };
    e.onSetUserIdFailure = [this](const QString &) {
        m_IsAlreadySetUserId = false;
        // At most three tries per run; a new login does not reset the count.
        if (failureCount < MAX_RETRY_COUNT)
            InitTapjoySDK();
        // Counted after the check: failures arriving at counts 0, 1 and 2 each fetch the id again,
        // the fourth finds 3 and stops.
        ++failureCount;
    };
    e.onPlacementRequestSuccess = [this](const QString &placement) {
        // An answer for a placement other than the current one must not end the wait for this one.
        if (placement != tjPlacement)
            return;
        isContentRequest = false;
        isRequestContentAvailable = m_offerwall->IsContentAvailable(placement);
    };
    // Clearing the flag is enough to end the show routine's first wait; availability stays false
    // and leads it to the error dialog.
    e.onPlacementRequestFailure = [this](const QString &, const QString &) { isContentRequest = false; };
    e.onPlacementContentDismiss = [this](const QString &) {
        // Analytics was switched to the offerwall's screen name when the content was shown, so the
        // scene underneath is reported again.
        if (SceneBase *scene = SceneManager::Instance()->CurrentScene())
            FirebaseAnalyticsUtil::setScreen(scene->Name(), scene->Name() + QStringLiteral("Class"));
        RequestTapjoyContent();
    };
    // The server granted the points: every footer shown asks for the new balance.
    e.onEarnedCurrency = [](const QString &, int) { Footer::RefreshShownPoints(); };
    m_offerwall->SetEvents(std::move(e));
}

// The id reaches the offerwall through setUserId once fetched (one fetch at a time).
void TapjoyUtil::InitTapjoySDK()
{
    AuthUserIdHash::Instance()->StartFetch();
}

void TapjoyUtil::setUserId(const QString &hash)
{
    m_offerwall->SetUserId(hash);
}

void TapjoyUtil::SetTapjoyPlacement()
{
    tjPlacement = PlacementName();
    isRequestContentAvailable = false;
    isContentRequest = true;
    m_offerwall->RequestContent(tjPlacement);
}

void TapjoyUtil::RequestTapjoyContent()
{
    // The placement name is empty until SetTapjoyPlacement has run, so before that there is
    // nothing to request again.
    if (tjPlacement.isEmpty() || !m_offerwall->IsConnected())
        return;
    m_offerwall->RequestContent(tjPlacement);
    isRequestContentAvailable = false;
    isContentRequest = true;
}

bool TapjoyUtil::IsTjPlacementReady() const
{
    return !tjPlacement.isEmpty() && m_offerwall->IsConnected() && m_offerwall->IsContentAvailable(tjPlacement)
        && m_offerwall->IsContentReady(tjPlacement);
}

void TapjoyUtil::ShowTapjoyContent()
{
    // A second tap while a showing is still in progress is dropped.
    if (!m_offerwall->IsConnected() || m_show.runningCount() > 0)
        return;
    m_show.start(DoShowTapjoyContent());
}

Routine<> TapjoyUtil::DoShowTapjoyContent()
{
    // The routine resumes after each wait, by when this object may have been deleted; members are
    // touched only after checking this pointer. The wait conditions also turn true when it is
    // gone, so a wait does not hang on a dead object.
    const QPointer<TapjoyUtil> self(this);
    if (IBusyIndicator *i = SceneManager::Instance()->Indicator())
        i->Show();
    if (!isRequestContentAvailable)
        RequestTapjoyContent();
    const auto requested = [self] { return !self || !self->isContentRequest; };
    co_await waitUntil(requested, 30.0);
    if (!self)
        co_return;
    // The first wait's outcome is not looked at: a failed request and one still unanswered both
    // leave this false.
    if (isRequestContentAvailable) {
        const auto ready = [self] { return !self || self->m_offerwall->IsContentReady(self->tjPlacement); };
        co_await waitUntil(ready, 30.0);
        if (!self)
            co_return;
        FirebaseAnalyticsUtil::setScreen(QStringLiteral("TapjoyWindow"), QStringLiteral("TapjoyWindowClass"));
        m_offerwall->ShowContent(tjPlacement);
        if (IBusyIndicator *i = SceneManager::Instance()->Indicator())
            i->Hide();
        co_return;
    }
    // The charge dialog is closed before the error dialog opens, so the two do not stack.
    PurchaseServices::CloseChargeDialog();
    if (auto *dialog = DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>(QStringLiteral("TapjoyError"))) {
        dialog->Initialize(UiText::Get(QStringLiteral("tapjoy_error_title")), UiText::Get(QStringLiteral("activity_purchase_purchasing_unavailable")),
                           MultiButtonDialogElement::Create(UiText::Get(QStringLiteral("dialog_close")), Qt::white), true);
        dialog->ShowDialog(true);
    }
    if (IBusyIndicator *i = SceneManager::Instance()->Indicator())
        i->Hide();
}
