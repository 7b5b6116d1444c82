/*
 * Runs the scene around an embedded web view: it opens the requested page of the site, reacts to
 * what that page sends and goes back to the previous scene. OnCreated connects the view's signals,
 * and OnInitialize builds the session from preferences and environment and opens the page.
 * OnMessage then turns page keywords into analytics events, profile refreshes, account handling
 * and permission checks, while OnHooked passes matching addresses to the browser. The header's
 * lower edge sets the page's top margin.
 */
#include "web/SceneCustomWebView.h"

#include "account/LoginTypes.h"
#include "account/TokenCheck.h"
#include "analytics/AdjustSettingsUtil.h"
#include "analytics/FirebaseAnalyticsUtil.h"
#include "analytics/ReproUtil.h"
#include "api/ApiCalls.h"
#include "api/NetworkManager.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/SceneManager.h"
#include "log/Log.h"
#include "play/CheckCameraPermissionUtil.h"
#include "storage/Preferences.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {
// Keywords a page can send. Those tested with HasArgument carry a suffix, as in
// "onChargeCompleteCredit_500"; the others must match in full.
const QString kChargeCompleteCredit = QStringLiteral("onChargeCompleteCredit");
const QString kPhoneVerification = QStringLiteral("onCompletePhoneNumberVerification");
const QString kSubscription = QStringLiteral("onCompleteSubscriptionPurchase");
const QString kQuit = QStringLiteral("onCompleteQuit");
const QString kFirstPayment = QStringLiteral("onFirstPayment");
const QString kFirstDelivery = QStringLiteral("onFirstDeliveryRequest");
const QString kRequestCamera = QStringLiteral("onRequestCameraPermission");
const QString kCheckCamera = QStringLiteral("onCheckCameraPermission");
const QString kCheckFile = QStringLiteral("onCheckFilePermission");

// The message is the keyword and nothing else: a page that puts it inside other text has not
// sent it.
bool Is(const QString &message, const QString &keyword)
{
    return message == keyword;
}

// The message is `keyword`, "_" and an argument (checked where it is used).
bool HasArgument(const QString &message, const QString &keyword)
{
    // The size test comes first, so at() stays in range and a keyword with nothing after its
    // underscore is refused.
    return message.size() > keyword.size() + 1 && message.startsWith(keyword) && message.at(keyword.size()) == QLatin1Char('_');
}

// The attribution service's revenue event, recorded under the event's token property name.
void SendAttributionRevenue(const QString &tokenName, qint64 amount, const QString &currency)
{
    AdjustSettingsUtil::TrackRevenue(tokenName, double(amount), currency);
}

// A missing scene counts as not the play screen, so OnPrevButtonClicked then passes true to
// ReturnToPrevScene.
bool IsGameScene(const SceneBase *scene)
{
    return scene && scene->Name() == QStringLiteral("SceneGame");
}
}

SceneCustomWebView::SceneCustomWebView(QQuickItem *parent) : SceneBase(parent)
{
}

SceneCustomWebView::~SceneCustomWebView() = default;

QStringList SceneCustomWebView::ExternLinkPatternList()
{
    // Escaping makes the host's dots match only dots. The lookahead wants a delimiter or the end
    // next, so a longer name that merely begins with the host does not match.
    return {QStringLiteral("^https://") + QRegularExpression::escape(s_DigitalGiftHost) + QStringLiteral("(?=[/:?#]|$)")};
}

QString SceneCustomWebView::HookPattern()
{
    return ExternLinkPatternList().join(QLatin1Char('|'));
}

// Accepts 1 to 64 ASCII characters that do not start with a digit: "onDenied" passes, while "a.b",
// "f()" and an empty name do not.
bool SceneCustomWebView::IsPlainIdentifier(const QString &name)
{
    // \A and \z: "$" would also match before a final line break.
    static const QRegularExpression identifier(QStringLiteral("\\A[A-Za-z_$][A-Za-z0-9_$]{0,63}\\z"));
    return identifier.match(name).hasMatch();
}

void SceneCustomWebView::OnCreated()
{
    // Must be taken before an orientation change moves the button, because OnOrientationChanged
    // measures from it.
    if (m_PrevButton)
        defaultBackButtonPos = m_PrevButton->position();
    if (m_HeaderObject) {
        connect(m_HeaderObject, &QQuickItem::heightChanged, this, &SceneCustomWebView::UpdateHeaderMargin);
        connect(m_HeaderObject, &QQuickItem::yChanged, this, &SceneCustomWebView::UpdateHeaderMargin);
    }
    connect(this, &QQuickItem::heightChanged, this, &SceneCustomWebView::UpdateHeaderMargin);
    if (!m_WebView)
        return;
    connect(m_WebView, &WebViewPort::messageReceived, this, &SceneCustomWebView::OnMessage);
    connect(m_WebView, &WebViewPort::pageLoaded, this, &SceneCustomWebView::OnPageLoaded);
    connect(m_WebView, &WebViewPort::hooked, this, &SceneCustomWebView::OnHooked);
}

void SceneCustomWebView::OnInitialize()
{
    SceneManager *sm = SceneManager::Instance();
    OnOrientationChanged(sm->GetDeviceOrientation());
    sm->HidePlugins();

    const ProductFlavors &flavors = Environment::Instance()->GetProductFlavors();
    WebViewPort::Session session;
    session.userAgent = Preferences::GetString(DF::PREFS_KEY_USER_AGENT);
    session.cookieValue = Preferences::GetString(DF::PREFS_SESSION_COOKIE);
    session.cookieName = flavors.m_SessionKey;
    session.cookieDomain = flavors.m_SessionDomain;
    session.language = Environment::Instance()->GetLanguageCode();

    const QString path = Preferences::GetString(DF::PREFS_RREQUEST_WEBVIEW);
    const QString base = Environment::Instance()->m_WebPath;
    m_targetURL = QUrl(base + path);
    if (m_WebView) {
        // Set before Open, so that the pattern already holds when the first page loads.
        m_WebView->SetHookPattern(HookPattern());
        // Page messages count only from the operator's own pages.
        m_WebView->SetAllowedOrigin(QUrl(base));
        m_WebView->Open(session, m_targetURL);
    }
    UpdateHeaderMargin();

    // The request is used up. Clearing it after the read above keeps a later opening from showing
    // the same page again.
    Preferences::SetString(DF::PREFS_RREQUEST_WEBVIEW, QString());
    Preferences::Save();
    SceneBase::OnInitialize();
}

void SceneCustomWebView::OnTransitionCompleted()
{
    // The page-load report takes its place.
}

void SceneCustomWebView::OnOrientationChanged(DeviceOrientation orientation)
{
    SceneBase::OnOrientationChanged(orientation);
    if (m_PrevButton && m_IsVisibleMargine) {
        // Starting from the stored position keeps repeated turns from adding up. With a stored x
        // of 10 and a TopMargine height of 40, LandscapeLeft gives 50 and any other orientation
        // gives 10 again.
        QPointF pos = defaultBackButtonPos;
        if (orientation == DeviceOrientation::LandscapeLeft && TopMargine)
            pos.rx() += TopMargine->height();
        m_PrevButton->setPosition(pos);
    }
    UpdateHeaderMargin();
}

void SceneCustomWebView::UpdateHeaderMargin()
{
    // Without a height there is no lower edge to go by, so the last margin stays until
    // heightChanged calls this again.
    if (!m_WebView || !m_HeaderObject || m_HeaderObject->height() <= 0)
        return;
    // The page starts below the header's lower edge.
    const QPointF bottom = m_HeaderObject->mapToItem(this, QPointF(0, m_HeaderObject->height()));
    // A header moved above the top gives a negative edge, which becomes 0: y -60 and height 50 end
    // at -10.
    m_WebView->SetTopMargin(qMax<qreal>(0, bottom.y()));
}

void SceneCustomWebView::OnPrevButtonClicked(bool isCalledByAndroidBackButton)
{
    Q_UNUSED(isCalledByAndroidBackButton);
    // A press does nothing unless the view is open, so the scene is not left twice once the view
    // has closed.
    if (!m_WebView || !m_WebView->IsOpen())
        return;
    m_WebView->Close();
    SetTitle(QString());
    SceneManager *sm = SceneManager::Instance();
    if (IBusyIndicator *indicator = sm->Indicator())
        indicator->Show();
    // The play screen resumes as it was; any other screen starts again.
    sm->ReturnToPrevScene(!IsGameScene(sm->PrevScene()));
}

void SceneCustomWebView::SetTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
}

void SceneCustomWebView::OnPageLoaded(const QUrl &url)
{
    SetTitle(QString());
    // The page's path only: a query or a user name in the address is nobody's business.
    const QString page = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
    FirebaseAnalyticsUtil::setScreen(Name() + QStringLiteral(":") + page, Name() + QStringLiteral("Class"));
}

void SceneCustomWebView::OnHooked(const QUrl &url)
{
    // Returns at the first match, so an address that fits several patterns opens once. An address
    // that matches none is ignored, and so is a match while m_OpenBrowser is not set.
    for (const QString &pattern : ExternLinkPatternList()) {
        if (QRegularExpression(pattern).match(url.toString(QUrl::FullyEncoded)).hasMatch()) {
            if (NetworkManager::Instance()->m_OpenBrowser)
                NetworkManager::Instance()->m_OpenBrowser(url);
            return;
        }
    }
}

void SceneCustomWebView::EvaluateJS(const QString &data)
{
    if (m_WebView)
        m_WebView->EvaluateJS(data);
}

QString SceneCustomWebView::GetWeviewTitle(const QString &openUrl) const
{
    Q_UNUSED(openUrl);
    return QString();
}

void SceneCustomWebView::OnMessage(const QString &message)
{
    if (HasArgument(message, kChargeCompleteCredit)) {
        OnChargeCompleteCredit(message);
    } else if (Is(message, kPhoneVerification)) {
        ReproUtil::SendEvent(ReproUtil::Repro_Event::PHONE_VERIFICATION_COMPLETE);
        // Saved before the refresh starts, so the flag does not depend on how that routine ends.
        Preferences::SetInt(DF::PREFS_KEY_DO_GET_TICKETS, 1);
        Preferences::Save();
        Routines().start(RefreshUserProfile());
    } else if (Is(message, kSubscription)) {
        ReproUtil::SendEvent(ReproUtil::Repro_Event::SUBSCRIPTION_PURCHASE_COMPLETE);
        Routines().start(RefreshUserProfile());
    } else if (Is(message, kQuit)) {
        TokenCheck::DeleteStoredAccountOnQuit();
    } else if (Is(message, kFirstPayment)) {
        ReproUtil::SendEvent(ReproUtil::Repro_Event::FIRST_PURCHASE);
    } else if (Is(message, kFirstDelivery)) {
        ReproUtil::SendEvent(ReproUtil::Repro_Event::FIRST_DELIVERY_REQUEST);
        Routines().start(RefreshUserProfile());
    } else if (Is(message, kRequestCamera)) {
        CheckCameraPermissionUtil::CheckCameraPermission();
    } else if (HasArgument(message, kCheckCamera)) {
        // The prefix includes the underscore, so what remains is the page's function:
        // "onCheckCameraPermission_onDenied" runs onDenied() if the camera is not granted.
        RunIfNotGranted(message, kCheckCamera + QStringLiteral("_"), CheckCameraPermissionUtil::IsGranted());
    } else if (HasArgument(message, kCheckFile)) {
        // The desktop has no media permission: reading images is always allowed.
        RunIfNotGranted(message, kCheckFile + QStringLiteral("_"), true);
    }
}

void SceneCustomWebView::OnChargeCompleteCredit(const QString &message)
{
    // "onChargeCompleteCredit_1200" gives 1200. A sign, a decimal point or a tenth digit refuses
    // the whole message, so the conversion below cannot overflow.
    static const QRegularExpression amountPattern(QStringLiteral("\\AonChargeCompleteCredit_(\\d{1,9})\\z"));
    const QRegularExpressionMatch m = amountPattern.match(message);
    if (!m.hasMatch()) {
        // No amount: nothing to report as revenue.
        qCWarning(lcWeb, "charge message without an amount ignored");
        return;
    }
    const QString amountText = m.captured(1);
    const qint64 amount = amountText.toLongLong();
    // The amount travels as a JSON string here, while the revenue calls below take it as a number.
    const QString property = QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("課金額"), amountText}}).toJson(QJsonDocument::Compact));
    ReproUtil::SendEvent(ReproUtil::Repro_Event::CHARGE_COMPLETE_CREDIT, property);
    const QString currency = QStringLiteral("JPY");
    SendAttributionRevenue(QStringLiteral("AdjustPurchase"), amount, currency);
    FirebaseAnalyticsUtil::logPurchaseEvent(double(amount), currency, FirebaseAnalyticsUtil::PARAMETER_AFFILIATION_SBPS);
    // A guest's purchase is reported a second time under the guest names, in addition to the
    // general events above. A login type that was never stored reads as NONE and adds nothing.
    if (Preferences::GetInt(DF::PREFS_KEY_LOGIN_TYPE, int(LoginTypes::NONE)) == int(LoginTypes::GUEST)) {
        SendAttributionRevenue(QStringLiteral("AdjustPurchaseGuest"), amount, currency);
        FirebaseAnalyticsUtil::logGuestPurchaseEvent(double(amount), currency, FirebaseAnalyticsUtil::PARAMETER_AFFILIATION_SBPS);
    }
}

void SceneCustomWebView::RunIfNotGranted(const QString &message, const QString &prefix, bool granted)
{
    // The page hears back only when the permission is missing; a granted one runs nothing.
    if (granted)
        return;
    // A message without the prefix yields an empty name, which the identifier check refuses.
    const QString name = message.startsWith(prefix) ? message.mid(prefix.size()) : QString();
    // Only a plain function name is ever run in the page: never text the page made up.
    if (!IsPlainIdentifier(name)) {
        qCWarning(lcWeb, "page function name refused");
        return;
    }
    EvaluateJS(name + QStringLiteral("()"));
}

// A coroutine of its own, so that OnMessage can start it and return without awaiting the result.
Routine<> SceneCustomWebView::RefreshUserProfile()
{
    co_await ReproUtil::DoGetAndSendUserProfileSettings();
}
