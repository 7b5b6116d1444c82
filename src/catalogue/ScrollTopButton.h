#pragma once
// The button that fades in once the grid has been scrolled more than a screen and brings it
// back to the top with an accelerating motion (per frame, not per second). The template
// draws it at `imageOpacity`, moved down by `offset` (0 at rest, 100 when hidden).
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <cmath>

class ScrollTopButton : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_ScrollRect READ scrollRect WRITE setScrollRect NOTIFY changed)
    Q_PROPERTY(int m_Direction MEMBER m_Direction NOTIFY changed)
    Q_PROPERTY(qreal imageOpacity READ imageOpacity NOTIFY changed)
    Q_PROPERTY(qreal offset READ offset NOTIFY changed)
    Q_PROPERTY(bool imageShown READ imageShown NOTIFY changed)
public:
    enum Direction { Vertical = 0, Horizontal = 1 };
    Q_ENUM(Direction)
    static constexpr qreal kMovedOffset = 100;
    static constexpr int kShowSteps = 15;
    static constexpr int kHideSteps = 10;

    explicit ScrollTopButton(QQuickItem *parent = nullptr);
    ~ScrollTopButton() override;

    Q_INVOKABLE void Show();
    Q_INVOKABLE void Hide();
    Q_INVOKABLE void HideImmediately();
    Q_INVOKABLE void TopScroll();

    bool IsShow() const { return isShow; }
    bool IsShowAction() const { return isShowAction; }
    bool RunningScrollTop() const { return runningScrollTop; }
    qreal imageOpacity() const { return m_opacity; }
    qreal offset() const { return m_offset; }
    bool imageShown() const { return m_imageShown; }
    QQuickItem *scrollRect() const { return m_ScrollRect; }
    void setScrollRect(QQuickItem *flick);
    // One step of the scroll to the top: the distance moved in frame k.
    static double StepDistance(int k) { return 3000 + 1500 * (std::floor(k / 10.0) + 0.5); }

public Q_SLOTS:
    void onScrollValueChanged();

Q_SIGNALS:
    void changed();

private:
    void onFrame();
    qreal contentLength() const;
    qreal viewportLength() const;
    qreal position() const;
    void setPosition(qreal p);

    QPointer<QQuickItem> m_ScrollRect;
    int m_Direction = Vertical;
    bool isShow = false;
    bool isShowAction = false;
    bool runningScrollTop = false;
    qreal m_opacity = 0;
    qreal m_offset = kMovedOffset;
    bool m_imageShown = false;

    enum class Anim { None, Showing, Hiding } m_anim = Anim::None;
    int m_animStep = 0;
    qreal m_hideFrom = 0;
    int m_scrollFrame = -1; // frames of the scroll to the top done, -1: none
    bool m_scrollEnding = false;
    int m_frameCallback = -1;
};
