#pragma once
// The catalogue's side menu: the account pages of the web site, the music switch and the
// language choice. It slides in from the side over a dimmed backdrop; the slide follows the
// frame clock. Entries act only while the menu is shown, not while it slides out.
#include "frame/Routine.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>

class SideMenu : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_MyPageButton MEMBER m_MyPageButton)
    Q_PROPERTY(QQuickItem *m_SMSCheckButton MEMBER m_SMSCheckButton)
    Q_PROPERTY(QQuickItem *m_TicketsButton MEMBER m_TicketsButton)
    Q_PROPERTY(QQuickItem *m_PointsButton MEMBER m_PointsButton)
    Q_PROPERTY(QQuickItem *m_DeliverButton MEMBER m_DeliverButton)
    Q_PROPERTY(QQuickItem *m_DigitalGiftButton MEMBER m_DigitalGiftButton)
    Q_PROPERTY(QQuickItem *m_RankingButton MEMBER m_RankingButton)
    Q_PROPERTY(QQuickItem *m_NoticesButton MEMBER m_NoticesButton)
    Q_PROPERTY(QQuickItem *m_UserguideButton MEMBER m_UserguideButton)
    Q_PROPERTY(QQuickItem *m_InquiryButton MEMBER m_InquiryButton)
    Q_PROPERTY(QQuickItem *m_BgmButton MEMBER m_BgmButton)
    Q_PROPERTY(QQuickItem *m_LanguageButton MEMBER m_LanguageButton)
    Q_PROPERTY(QQuickItem *m_BackPanelButton MEMBER m_BackPanelButton)
    Q_PROPERTY(QQuickItem *m_CloseButton MEMBER m_CloseButton)
    Q_PROPERTY(QQuickItem *m_TitleText MEMBER m_TitleText)
    // The music icon: which of the two pictures shows.
    Q_PROPERTY(bool bgmMuted READ IsBgmMuted NOTIFY bgmChanged)
    // The animator's "Visible" parameter and where the slide is (0 out of sight, 1 shown).
    Q_PROPERTY(bool animatorVisible READ AnimatorVisible NOTIFY slideChanged)
    Q_PROPERTY(qreal slide READ Slide NOTIFY slideChanged)
    Q_PROPERTY(bool isVisible READ IsVisible NOTIFY slideChanged)
public:
    enum Entry {
        MyPage,
        SMSCheck,
        Tickets,
        Points,
        Deliver,
        DigitalGift,
        Ranking,
        Notices,
        Userguide,
        Inquiry,
        Bgm,
        Language,
    };
    Q_ENUM(Entry)

    static constexpr double kSlideSeconds = 0.25;

    explicit SideMenu(QQuickItem *parent = nullptr);
    ~SideMenu() override;

    void Show();
    void Hide();
    // Out of sight at once, without the slide (a screen entry).
    void Deactivate();
    void InitializeText();

    bool IsVisible() const { return m_IsVisible; }
    bool AnimatorVisible() const { return m_animatorVisible; }
    qreal Slide() const { return m_slide; }
    bool IsBgmMuted() const { return m_isBgmMuted; }
    // The web page an entry opens (empty for the music and language entries).
    static QString PathFor(Entry entry);
    QQuickItem *Button(Entry entry) const;

    // After the language dialog has closed and the menu's texts are set again: the screen
    // that hosts the menu sets its own texts again too.
    std::function<void()> m_OnTextsChanged;

    QPointer<QQuickItem> m_MyPageButton;
    QPointer<QQuickItem> m_SMSCheckButton;
    QPointer<QQuickItem> m_TicketsButton;
    QPointer<QQuickItem> m_PointsButton;
    QPointer<QQuickItem> m_DeliverButton;
    QPointer<QQuickItem> m_DigitalGiftButton;
    QPointer<QQuickItem> m_RankingButton;
    QPointer<QQuickItem> m_NoticesButton;
    QPointer<QQuickItem> m_UserguideButton;
    QPointer<QQuickItem> m_InquiryButton;
    QPointer<QQuickItem> m_BgmButton;
    QPointer<QQuickItem> m_LanguageButton;
    QPointer<QQuickItem> m_BackPanelButton;
    QPointer<QQuickItem> m_CloseButton;
    QPointer<QQuickItem> m_TitleText;

public Q_SLOTS:
    void onEntry(int entry);
    void onBackPanel() { Hide(); }
    void onClose() { Hide(); }

Q_SIGNALS:
    void slideChanged();
    void bgmChanged();
    void languageClosed();

protected:
    void componentComplete() override;

private:
    void SetAnimatorVisible(bool visible);
    // While the menu is open it is modal to the keyboard and a screen reader: what is behind it
    // on the screen takes no focus and no presses, and the focus starts in the menu.
    void SetBehindEnabled(bool enabled);
    Routine<> Animate();
    void OpenPage(const QString &path);
    void ToggleBgm();
    void OpenLanguageDialog();

    bool m_IsVisible = false;
    bool m_animatorVisible = false;
    qreal m_slide = 0;
    bool m_isBgmMuted = true;
    RoutineOwner m_animation;
};
