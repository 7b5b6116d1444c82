/*
 * Keeps one purchase window per application and runs its life from opening to closing.
 * ShowStorePurchase fills the texts and starts ShowPage, which fetches the point packs and hands
 * them to StorePurchase; a completed purchase closes the window again. IsShowWindow is the shared
 * state: it goes up when the page starts, down in CloseWindow, and is checked after the network
 * wait.
 */
#include "purchase/PurchaseWindow.h"

#include "analytics/FirebaseAnalyticsUtil.h"
#include "api/ApiCalls.h"
#include "api/NetworkManager.h"
#include "frame/App.h"
#include "frame/ComponentLoader.h"
#include "frame/DF.h"
#include "frame/DfWWWPath.h"
#include "frame/Environment.h"
#include "frame/PurchaseWindowHooks.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "purchase/StorePurchase.h"
#include "storage/Preferences.h"

namespace {
// The current application's window; the window itself lives in the plug-in holder.
struct WindowSlot {
    // A QPointer, so a window deleted along with its parent item reads as null and Instance makes
    // a new one.
    QPointer<PurchaseWindow> window;
};
QPointer<PurchaseWindow> &instance()
{
    return App::current()->get<WindowSlot>().window;
}
}

PurchaseWindow::PurchaseWindow(QQuickItem *parent) : QQuickItem(parent), m_StorePurchase(new StorePurchase(this))
{
    setVisible(false);
    m_StorePurchase->OnPurchaseCompleted = [this] { CloseWindow(false); };
}

PurchaseWindow::~PurchaseWindow()
{
    // Unregisters only when no other window has taken the slot. The scene manager may already be
    // gone at shutdown, hence the HasInstance check.
    if (instance() == this || !instance()) {
        if (SceneManager::HasInstance())
            SceneManager::Instance()->SetPurchaseWindow(nullptr);
    }
}

PurchaseWindow *PurchaseWindow::Instance()
{
    if (instance())
        return instance();
    QQuickItem *holder = SceneManager::Instance()->PluginObject();
    if (!holder)
        return nullptr;
    auto *window = ComponentLoader::create<PurchaseWindow>(QStringLiteral("Catchova/Templates/PurchaseWindow.qml"), holder);
    if (!window)
        return nullptr;
    instance() = window;
    SceneManager::Instance()->SetPurchaseWindow(window);
    return window;
}

void PurchaseWindow::Release()
{
    if (instance()) {
        SceneManager::Instance()->SetPurchaseWindow(nullptr);
        delete instance().data();
    }
    instance() = nullptr;
}

void PurchaseWindow::ShowStorePurchase(const QString &platform, int boothId)
{
    setVisible(true);
    m_header = UiText::Get(QStringLiteral("purchase_header_text"));
    m_footerNote = UiText::Get(QStringLiteral("purchase_footer_text")).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_footerLink = UiText::Get(QStringLiteral("purchase_footer_link"));
    m_legalLink = Environment::Instance()->GetLanguageCode() == QStringLiteral("ja");
    Q_EMIT textsChanged();
    FirebaseAnalyticsUtil::setScreen(QStringLiteral("PurchaseWindow"), QStringLiteral("PurchaseWindowClass"));
    OnOrientationChanged();
    // A second opening replaces the first, so an older reply cannot fill the page with another
    // platform's or booth's packs.
    m_page.stopAll();
    m_page.start(ShowPage(platform, boothId));
    PurchaseWindowHooks::Instance().NotifyVisibled();
}

Routine<> PurchaseWindow::ShowPage(QString platform, int boothId)
{
    const QPointer<PurchaseWindow> self(this);
    IsShowWindow = true;
    m_pageShown = false;
    Q_EMIT layoutChanged();
    const ApiReply<PaymentPointsResult> reply = co_await NetworkManager::Instance()->Run(ApiCalls::PaymentsPoints(platform, boothId));
    // During the wait the window may have been destroyed or closed; in both cases the packs must
    // not be set up.
    if (!self || !IsShowWindow)
        co_return;
    if (!reply.record || !reply.record->Result())
        co_return; // the window stays open and empty
    // The container goes in before Initialize because the pack buttons are created inside it when
    // the store is ready.
    m_StorePurchase->SetContentsRect(m_LayoutGroup);
    m_StorePurchase->Initialize(reply.record->PaymentPoints(), platform);
    m_pageShown = true;
    Q_EMIT layoutChanged();
}

bool PurchaseWindow::CloseWindow(bool)
{
    // Closing twice is harmless: the second call answers false and the hooks are not notified
    // again.
    if (!IsShowWindow && !isVisible())
        return false;
    m_page.stopAll();
    m_pageShown = false;
    setVisible(false);
    IsShowWindow = false;
    Q_EMIT layoutChanged();
    // Told last, so that a listener asking IsOpen already gets false.
    PurchaseWindowHooks::Instance().NotifyClosed();
    return true;
}

void PurchaseWindow::onLegalNotice()
{
    // The legal notice is a signed-in web page: it opens on the web-view screen, and the back
    // key there returns to the screen under this window.
    CloseWindow(false);
    Preferences::SetString(DF::PREFS_RREQUEST_WEBVIEW, DfWWWPath::WWW_SETTLEMENT);
    Preferences::Save();
    SceneManager::Instance()->Transition(QStringLiteral("SceneCustomWebView"));
}

void PurchaseWindow::OnOrientationChanged()
{
    // A window without a width yet counts as portrait, and a square one, say 800 by 800, as
    // landscape with two columns. The signal goes out only when the answer changes, not on every
    // resize.
    const bool landscape = width() > 0 && width() >= height();
    if (landscape != m_landscape) {
        m_landscape = landscape;
        Q_EMIT layoutChanged();
    }
}

void PurchaseWindow::SetMarginEnabled(bool enabled)
{
    ShowMargine = enabled;
    Q_EMIT layoutChanged();
}

void PurchaseWindow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    OnOrientationChanged();
}
