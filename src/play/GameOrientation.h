/*
 * Declares the layout switcher as a QML item: the items to be arranged are assigned as properties,
 * UpdateLayout takes the orientation, and the results are read back through properties that share
 * the layoutChanged signal. The groups, buttons and texts are optional; the code skips those that
 * are null. Besides the layout it runs two things over time, a routine that stops the animator and
 * a frame callback that matches text sizes.
 */
#pragma once
// Portrait and landscape layout of the play screen: which layout animation plays, the groups'
// inner margins, the buttons' pressed pictures, and one text size for both queue counts.
#include "frame/Routine.h"
#include "play/OrientationImages.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Four inner distances as one value that QML can read.
struct LayoutMargins {
    Q_GADGET
    Q_PROPERTY(double left MEMBER left)
    Q_PROPERTY(double right MEMBER right)
    Q_PROPERTY(double top MEMBER top)
    Q_PROPERTY(double bottom MEMBER bottom)
public:
    double left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const LayoutMargins &) const = default;
};

class GameOrientation : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_Animator MEMBER m_Animator)
    Q_PROPERTY(QQuickItem *m_InfoGroup MEMBER m_InfoGroup)
    Q_PROPERTY(QQuickItem *m_ContentGroup MEMBER m_ContentGroup)
    Q_PROPERTY(QQuickItem *m_PrizeButton MEMBER m_PrizeButton)
    Q_PROPERTY(QQuickItem *m_ChargeButton MEMBER m_ChargeButton)
    Q_PROPERTY(OrientationImages m_PrizeImagePressed MEMBER m_PrizeImagePressed)
    Q_PROPERTY(OrientationImages m_ChargeImagePressed MEMBER m_ChargeImagePressed)
    Q_PROPERTY(QObject *m_CameraController MEMBER m_CameraController)
    Q_PROPERTY(QQuickItem *m_EntryText MEMBER m_EntryText)
    Q_PROPERTY(QQuickItem *m_AudienceText MEMBER m_AudienceText)
    // Length of one layout animation in seconds (the animator's state length).
    Q_PROPERTY(double animationLength MEMBER m_animationLength)
    Q_PROPERTY(double canvasScaleFactor MEMBER m_canvasScaleFactor)
    Q_PROPERTY(bool animatorEnabled READ AnimatorEnabled NOTIFY layoutChanged)
    Q_PROPERTY(QString currentAnimName READ CurrentAnimName NOTIFY layoutChanged)
    Q_PROPERTY(bool isLandscape READ IsLandscape NOTIFY layoutChanged)
    Q_PROPERTY(LayoutMargins infoMargins READ InfoMargins NOTIFY layoutChanged)
    Q_PROPERTY(LayoutMargins contentMargins READ ContentMargins NOTIFY layoutChanged)
public:
    explicit GameOrientation(QQuickItem *parent = nullptr);
    ~GameOrientation() override;

    Q_INVOKABLE void UpdateLayout(bool isLandscape);
    // Refreshes the camera buttons for the orientation (called by the layout animations).
    Q_INVOKABLE void UpdateCameraButtons();

    bool AnimatorEnabled() const { return m_animatorEnabled; }
    QString CurrentAnimName() const { return m_CurrentAnimName; }
    bool IsLandscape() const { return m_isLandscape; }
    LayoutMargins InfoMargins() const { return m_infoMargins; }
    LayoutMargins ContentMargins() const { return m_contentMargins; }
    int CurrentTextSize() const { return m_CurrentTextSize; }

    // These pointers turn null when their item is destroyed, so each use tests them first.
    QPointer<QQuickItem> m_Animator;
    QPointer<QQuickItem> m_InfoGroup;
    QPointer<QQuickItem> m_ContentGroup;
    QPointer<QQuickItem> m_PrizeButton;
    QPointer<QQuickItem> m_ChargeButton;
    OrientationImages m_PrizeImagePressed;
    OrientationImages m_ChargeImagePressed;
    QPointer<QObject> m_CameraController;
    QPointer<QQuickItem> m_EntryText;
    QPointer<QQuickItem> m_AudienceText;

Q_SIGNALS:
    void layoutChanged();

private:
    // Waits out the animation; generation is the value of m_generation at its start, and a
    // mismatch afterwards means a newer layout took over.
    Routine<> DisableAnimatorWhenPlayed(int generation);
    void OnFrame();
    static void ApplyPadding(QQuickItem *group, const LayoutMargins &m);

    // Seconds; the animator stays enabled for this long plus 0.1.
    double m_animationLength = 0.35;
    // Divides the fitted size; a value of 0 or less counts as 1.
    double m_canvasScaleFactor = 1.0;
    bool m_animatorEnabled = false;
    bool m_isLandscape = false;
    QString m_CurrentAnimName;
    LayoutMargins m_infoMargins;
    LayoutMargins m_contentMargins;
    // The last fitted size applied, before the scale is divided out; 0 until the first one. The
    // same size again leaves the font alone.
    int m_CurrentTextSize = 0;
    int m_generation = 0;
    // Handle from the frame driver, needed to remove the callback in the destructor.
    int m_frameCallback = 0;
    RoutineOwner m_routines;
};
