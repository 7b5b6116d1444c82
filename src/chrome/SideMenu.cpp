/*
 * Slides the menu in and out and carries out the entry chosen in it. Show and Hide set the target
 * and switch the items behind the menu off or on, while a single Animate routine moves m_slide
 * towards that target and hides the item once it is out. m_IsVisible drops as soon as hiding
 * begins, so onEntry ignores taps during the slide out. An entry leads to a web page, the music
 * switch or the language dialog.
 */
#include "chrome/SideMenu.h"

#include "dialogs/DialogManager.h"
#include "frame/DF.h"
#include "frame/DfWWWPath.h"
#include "frame/FrameDriver.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "i18n/SelectLanguageDialog.h"
#include "sound/SoundManager.h"
#include "storage/Preferences.h"

SideMenu::SideMenu(QQuickItem *parent) : QQuickItem(parent)
{
    setVisible(false);
}

SideMenu::~SideMenu() = default;

void SideMenu::componentComplete()
{
    // The child items are assigned by the QML asset, so they can be reached here but not yet in
    // the constructor.
    QQuickItem::componentComplete();
    // A new install starts with music off.
    m_isBgmMuted = Preferences::GetInt(DF::PREFS_IS_BGM_MUTED, 1) == 1;
    Q_EMIT bgmChanged();
    if (m_BackPanelButton)
        m_BackPanelButton->setVisible(false);
    InitializeText();
}

QString SideMenu::PathFor(Entry entry)
{
    switch (entry) {
    case MyPage: return DfWWWPath::WWW_USERS_ACCOUNT;
    case SMSCheck: return DfWWWPath::WWW_SMS_CHECK;
    case Tickets: return DfWWWPath::WWW_TICKETS;
    case Points: return DfWWWPath::WWW_COUPON_POINTS;
    case Deliver: return DfWWWPath::WWW_USERS_DELIVERY;
    case DigitalGift: return DfWWWPath::WWW_USERS_DIGITAL_GIFT;
    case Ranking: return DfWWWPath::WWW_RANKING;
    case Notices: return DfWWWPath::WWW_NOTICES;
    case Userguide: return DfWWWPath::WWW_USERGUIDE;
    case Inquiry: return DfWWWPath::WWW_INQUIRY;
    case Bgm:
    case Language:
        break;
    }
    return QString();
}

QQuickItem *SideMenu::Button(Entry entry) const
{
    switch (entry) {
    case MyPage: return m_MyPageButton;
    case SMSCheck: return m_SMSCheckButton;
    case Tickets: return m_TicketsButton;
    case Points: return m_PointsButton;
    case Deliver: return m_DeliverButton;
    case DigitalGift: return m_DigitalGiftButton;
    case Ranking: return m_RankingButton;
    case Notices: return m_NoticesButton;
    case Userguide: return m_UserguideButton;
    case Inquiry: return m_InquiryButton;
    case Bgm: return m_BgmButton;
    case Language: return m_LanguageButton;
    }
    return nullptr;
}

void SideMenu::InitializeText()
{
    // The pointers are plain QQuickItems without a text setter, so the text is set by property
    // name.
    const auto set = [](QQuickItem *item, const char *key) {
        // Entries the layout does not have are skipped.
        if (item)
            item->setProperty("text", UiText::Get(QString::fromLatin1(key)));
    };
    set(m_TitleText, "side_menu_title");
    set(m_MyPageButton, "side_menu_mypage");
    set(m_TicketsButton, "side_menu_tickets");
    set(m_PointsButton, "side_menu_points");
    set(m_DeliverButton, "side_menu_deliver");
    set(m_DigitalGiftButton, "side_menu_digital_gift");
    set(m_RankingButton, "side_menu_ranking");
    set(m_NoticesButton, "side_menu_notices");
    set(m_UserguideButton, "side_menu_userguide");
    set(m_InquiryButton, "side_menu_inquiry");
    set(m_BgmButton, "side_menu_bgm");
    set(m_SMSCheckButton, "side_menu_sms_check");
    set(m_LanguageButton, "side_menu_language");
}

void SideMenu::Show()
{
    // The item has to be made visible again first, because the end of a slide out hides it.
    setVisible(true);
    // A verified phone number needs no verification entry.
    if (m_SMSCheckButton)
        m_SMSCheckButton->setVisible(Preferences::GetInt(DF::PREFS_KEY_SMS_CHECK, 0) != 1);
    SetAnimatorVisible(true);
    if (m_BackPanelButton)
        m_BackPanelButton->setVisible(true);
    SetBehindEnabled(false);
    m_IsVisible = true;
    Q_EMIT slideChanged();
}

void SideMenu::Hide()
{
    SetAnimatorVisible(false);
    if (m_BackPanelButton)
        m_BackPanelButton->setVisible(false);
    // This must come before m_IsVisible is cleared: SetBehindEnabled gives the focus back to the
    // screen only while that flag is still true.
    SetBehindEnabled(true);
    m_IsVisible = false;
    Q_EMIT slideChanged();
}

void SideMenu::Deactivate()
{
    // The slide is stopped first so that no later frame works on the values set below.
    m_animation.stopAll();
    m_animatorVisible = false;
    // Cleared before SetBehindEnabled, the other way round from Hide, so the items behind are
    // enabled without the focus being moved.
    m_IsVisible = false;
    m_slide = 0;
    if (m_BackPanelButton)
        m_BackPanelButton->setVisible(false);
    SetBehindEnabled(true);
    setVisible(false);
    Q_EMIT slideChanged();
}

void SideMenu::SetBehindEnabled(bool enabled)
{
    QQuickItem *screen = parentItem();
    if (!screen)
        return;
    // Only the siblings are switched, not the screen itself, since disabling a parent item would
    // disable the menu inside it too.
    for (QQuickItem *sibling : screen->childItems())
        if (sibling != this)
            sibling->setEnabled(enabled);
    if (!enabled && m_CloseButton)
        m_CloseButton->forceActiveFocus(Qt::OtherFocusReason);
    else if (enabled && m_IsVisible)
        screen->forceActiveFocus(Qt::OtherFocusReason);
}

void SideMenu::SetAnimatorVisible(bool visible)
{
    m_animatorVisible = visible;
    // A running slide reads the flag on each pass, so turning round halfway needs no new routine.
    // A second one would move m_slide twice per frame.
    if (m_animation.runningCount() == 0)
        m_animation.start(Animate());
}

Routine<> SideMenu::Animate()
{
    double last = FrameDriver::instance().time();
    for (;;) {
        const qreal target = m_animatorVisible ? 1.0 : 0.0;
        // When the slide is already at its target, for example on Hide with the menu out of sight,
        // the loop ends without waiting for a frame.
        if (qAbs(m_slide - target) < 1e-6) {
            m_slide = target;
            break;
        }
        co_await nextFrame();
        const double now = FrameDriver::instance().time();
        // The step follows elapsed time, not the frame count: with 0.25 seconds for the full
        // slide, a frame of 0.05 seconds moves it by 0.2.
        const qreal step = qreal((now - last) / kSlideSeconds);
        last = now;
        // Clamping to the target keeps a long frame from overshooting, so m_slide stays between 0
        // and 1.
        m_slide = target > m_slide ? qMin(target, m_slide + step) : qMax(target, m_slide - step);
        Q_EMIT slideChanged();
    }
    // Slid out: nothing left to draw or to tap.
    if (!m_animatorVisible)
        setVisible(false);
}

void SideMenu::onEntry(int entry)
{
    if (!m_IsVisible)
        return;
    const Entry e = Entry(entry);
    // An entry that Show has hidden does nothing, even if the slot is called without a tap.
    if (e == SMSCheck && m_SMSCheckButton && !m_SMSCheckButton->isVisible())
        return;
    switch (e) {
    case Bgm:
        ToggleBgm();
        return;
    case Language:
        OpenLanguageDialog();
        return;
    default:
        break;
    }
    const QString path = PathFor(e);
    // A number that matches no entry also ends up with an empty path, so nothing opens.
    if (!path.isEmpty())
        OpenPage(path);
}

void SideMenu::OpenPage(const QString &path)
{
    SceneManager *sm = SceneManager::Instance();
    if (sm->IsTransition())
        return;
    Preferences::SetString(DF::PREFS_RREQUEST_WEBVIEW, path);
    Preferences::Save();
    sm->Transition(QStringLiteral("SceneCustomWebView"));
}

void SideMenu::ToggleBgm()
{
    m_isBgmMuted = !m_isBgmMuted;
    Q_EMIT bgmChanged();
    Hide();
    // The new state is passed on rather than a request to toggle, so the sound follows the same
    // flag as the icon.
    SoundManager::Instance()->ChangeMute(m_isBgmMuted);
}

void SideMenu::OpenLanguageDialog()
{
    Hide();
    auto *dialog = DialogManager::Instance()->GetOrCreateDialog<SelectLanguageDialog>(QStringLiteral("SelectLanguage"));
    if (!dialog)
        return;
    dialog->Initialize(true);
    // The menu may be gone by the time the dialog closes, so the callback holds a QPointer and not
    // the bare pointer.
    QPointer<SideMenu> self(this);
    // The callback ignores the dialog's result. The menu's own texts are set first, then the host
    // screen's, and languageClosed comes last, when both are done.
    dialog->ShowDialog(false, [self](bool) {
        if (!self)
            return;
        self->InitializeText();
        if (self->m_OnTextsChanged)
            self->m_OnTextsChanged();
        Q_EMIT self->languageClosed();
    });
}
