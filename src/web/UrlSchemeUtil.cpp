/*
 * Keeps one process-wide record of the link being handled and turns it into a screen change or an
 * offerwall. Initialize copies the receiver's link into that record and classifies it against the
 * site's web path; UrlSchemeEvent then acts on the resulting path, resets the receiver's status
 * and empties the record. Pages are handed to the web-view screen through a stored preference, not
 * as an argument. Install connects both triggers, a link arriving while the app runs and the
 * catalogue's start, and must run before either can have an effect.
 */
#include "web/UrlSchemeUtil.h"

#include "analytics/ReproUtil.h"
#include "api/ApiCalls.h"
#include "api/NetworkManager.h"
#include "catalogue/ScenePrizeList.h"
#include "frame/DF.h"
#include "frame/DfWWWPath.h"
#include "frame/Environment.h"
#include "frame/SceneManager.h"
#include "log/Log.h"
#include "platform/links/LinkIntent.h"
#include "purchase/TapjoyUtil.h"
#include "storage/Preferences.h"

#include <QPointer>

namespace {
// The link as last copied from the receiver, plus what it was classified as. The defaults describe
// having no link: not open, empty strings, path NONE.
struct State {
    bool open = false;
    QString openUrl;
    QString specificPart;
    UrlSchemeUtil::SchemePath path = UrlSchemeUtil::SchemePath::NONE;
    QString webviewPath;
};
State &state()
{
    static State s;
    return s;
}

// Resets the classification before any early return, so a previous link's path or page can't
// survive. With no open link, an empty specific part or a site path not yet known, the result
// stays NONE, and a later Initialize can classify the same link again.
void setSchemePath()
{
    State &s = state();
    s.path = UrlSchemeUtil::SchemePath::NONE;
    s.webviewPath.clear();
    const QString webPath = Environment::Instance()->GetWWWPath();
    if (!s.open || s.specificPart.isEmpty() || webPath.isEmpty())
        return;
    const LinkClassifier::Classified c = LinkClassifier::Classify(s.openUrl, webPath);
    s.path = c.path;
    s.webviewPath = c.webviewPath;
}

// Asks for the web-view screen with `page` as its page; true when a transition now runs.
bool openPage(const QString &page)
{
    // The transition call takes only a scene name, so the page has to be stored before the
    // transition is asked for.
    Preferences::SetString(DF::PREFS_RREQUEST_WEBVIEW, page);
    Preferences::Save();
    SceneManager *sm = SceneManager::Instance();
    sm->UrlSchemeTransition(QStringLiteral("SceneCustomWebView"));
    return sm->IsTransition();
}
}

bool UrlSchemeUtil::isOpenFromUrlScheme() { return state().open; }
QString UrlSchemeUtil::OpenUrl() { return state().openUrl; }
QString UrlSchemeUtil::SpecificPart() { return state().specificPart; }
UrlSchemeUtil::SchemePath UrlSchemeUtil::CurrentSchemePath() { return state().path; }
QString UrlSchemeUtil::WebviewPathValue() { return state().webviewPath; }

const QMap<QString, QString> &UrlSchemeUtil::WWWPathList()
{
// Makes the key from the constant's own name, so key and value can't drift apart: WWW_TERMS gives
// the key "WWW_TERMS" with the value of DfWWWPath::WWW_TERMS.
#define WWW_ROW(name) {QStringLiteral(#name), DfWWWPath::name}
    static const QMap<QString, QString> list = {
        WWW_ROW(WWW_USERS_REGIST), WWW_ROW(WWW_USERS_REMIND), WWW_ROW(WWW_USERS), WWW_ROW(WWW_USERS_ACCOUNT),
        WWW_ROW(WWW_USERS_POINT), WWW_ROW(WWW_USERS_PROFILE), WWW_ROW(WWW_USERS_DELIVERY), WWW_ROW(WWW_USERS_DIGITAL_GIFT),
        WWW_ROW(WWW_RANKING), WWW_ROW(WWW_INQUIRY), WWW_ROW(WWW_INQUIRY_INDEX), WWW_ROW(WWW_POINT_CHARGE),
        WWW_ROW(WWW_PRIVACY), WWW_ROW(WWW_TERMS), WWW_ROW(WWW_NOTICES), WWW_ROW(WWW_USERGUIDE),
        WWW_ROW(WWW_SETTLEMENT), WWW_ROW(WWW_BOOTHS_APP), WWW_ROW(WWW_TICKETS), WWW_ROW(WWW_COUPON_POINTS),
        WWW_ROW(WWW_SMS_CHECK), WWW_ROW(WWW_SUBSCRIPTION), WWW_ROW(WWW_BOOTHS), WWW_ROW(WWW_PRIZES),
        WWW_ROW(WWW_POINT_CHARGE_ALL), WWW_ROW(WWW_USERS_BACK), WWW_ROW(WWW_USERS_DELIVERY_BACK), WWW_ROW(WWW_INQUIRY_BACK),
    };
#undef WWW_ROW
    return list;
}

void UrlSchemeUtil::Initialize()
{
    State &s = state();
    s.open = UrlSchemeReceiver::OpenFromUrlScheme();
    s.openUrl = UrlSchemeReceiver::OpenUrl();
    s.specificPart = UrlSchemeReceiver::SpecificPart();
    setSchemePath();
}

// The old link is dropped first, then the receiver re-reads the platform, and only then is its
// data copied; copying before UpdateData would classify the previous link again.
void UrlSchemeUtil::UpdateUrl()
{
    CleanUrl();
    UrlSchemeReceiver::UpdateData();
    Initialize();
}

// Empties only the local copy; the receiver keeps its data, so Initialize can bring the link back.
// webviewPath is left as it is until the next classification resets it.
void UrlSchemeUtil::CleanUrl()
{
    State &s = state();
    s.openUrl.clear();
    s.open = false;
    s.specificPart.clear();
    s.path = SchemePath::NONE;
}

void UrlSchemeUtil::CleanUrlSchemeReceiver()
{
    UrlSchemeReceiver::DeleteData();
    CleanUrl();
}

void UrlSchemeUtil::ResetStatus()
{
    UrlSchemeReceiver::ResetStatus();
}

// Compares with the values of the list, the web paths themselves, not with the constant names used
// as keys. An unknown path returns false and leaves the current page untouched.
bool UrlSchemeUtil::SetWebviewPath(const QString &path)
{
    for (const QString &known : WWWPathList()) {
        if (known == path) {
            state().webviewPath = path;
            return true;
        }
    }
    return false;
}

// Runs as a routine because FREEPOINT waits for the payment services reply; the other cases finish
// without suspending. The path comes by value, so clearing the shared state at the end doesn't
// affect it.
Routine<> UrlSchemeUtil::UrlSchemeEvent(SchemePath path, std::function<void()> onFailed)
{
    bool failed = false;
    bool askedTransition = false;
    bool transitionRuns = false;
    const QString webviewPath = state().webviewPath;
    switch (path) {
    case SchemePath::NONE:
        failed = true;
        break;
    case SchemePath::CHARGE:
        askedTransition = true;
        transitionRuns = openPage(DfWWWPath::WWW_POINT_CHARGE);
        ReproUtil::SendEvent(ReproUtil::Repro_Event::CHARGE_TAP_CREDIT_BUTTON);
        break;
    case SchemePath::FREEPOINT: {
        const ApiReply<PaymentServicesResult> reply = co_await NetworkManager::Instance()->Run(ApiCalls::PaymentsServices());
        // Three things must hold: a reply record arrived, it reports success, and it lists tapjoy.
        // Otherwise nothing is shown and the link counts as failed.
        if (reply.record && reply.record->Result() && reply.record->Items().contains(QStringLiteral("tapjoy"))) {
            ReproUtil::SendEvent(ReproUtil::Repro_Event::CHARGE_TAP_TAPJOY_BUTTON);
            TapjoyUtil::Instance()->ShowTapjoyContent();
        } else {
            failed = true;
        }
        break;
    }
    case SchemePath::SUBSCRIPTION:
        askedTransition = true;
        transitionRuns = openPage(DfWWWPath::WWW_SUBSCRIPTION);
        break;
    case SchemePath::SMSCHECK:
        askedTransition = true;
        transitionRuns = openPage(Preferences::GetInt(DF::PREFS_KEY_SMS_CHECK) == 1 ? DfWWWPath::WWW_TICKETS : DfWWWPath::WWW_SMS_CHECK);
        break;
    case SchemePath::WEBVIEW_PATH:
        askedTransition = true;
        transitionRuns = openPage(webviewPath);
        break;
    }
    // A refused transition counts as nothing done, though failed stays false. For CHARGE with a
    // refusal, askedTransition is true and transitionRuns false, so onFailed will run; for an
    // offerwall that was shown, askedTransition is false and the link counts as done.
    qCInfo(lcWeb, "link followed as %d: %s", int(path), failed || (askedTransition && !transitionRuns) ? "nothing done" : "done");
    ResetStatus();
    // The link is cleared before onFailed runs, so the callback already finds no open link.
    CleanUrl();
    if (onFailed && (failed || (askedTransition && !transitionRuns)))
        onFailed();
}

void UrlSchemeUtil::Install()
{
    SceneManager *sm = SceneManager::Instance();
    sm->m_OpenUrlHandler = [](const QString &) {
        UpdateUrl();
        SceneManager *m = SceneManager::Instance();
        // While link handling isn't active, the link is only re-read and classified, not followed.
        if (m->m_UrlSchemeActive)
            m->Routines().start(UrlSchemeEvent(CurrentSchemePath()));
    };
    ScenePrizeList::s_FollowOpeningLink = [](std::function<void()> onFailed) {
        // Classifies afresh, since the site path may have been unknown when the link was first
        // read.
        Initialize();
        if (!isOpenFromUrlScheme())
            return false;
        // True means the routine was started, not that it succeeded; a later failure is reported
        // through onFailed. When there is no link, the result is false and onFailed isn't called.
        SceneManager::Instance()->Routines().start(UrlSchemeEvent(CurrentSchemePath(), std::move(onFailed)));
        return true;
    };
    UpdateUrl();
}
