#pragma once
// Base of every screen. The screen's QML file has this type (or a subclass) as its root and
// assigns the UI fields; all behaviour lives here and in the subclasses.
#include "frame/NavigationHooks.h"
#include "frame/Routine.h"

#include <QPointer>
#include <QQuickItem>

#include <functional>
#include <QtQml/qqmlregistration.h>

class SceneBase : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_PrevButton MEMBER m_PrevButton)
    Q_PROPERTY(QQuickItem *m_HeaderObject MEMBER m_HeaderObject)
    Q_PROPERTY(QQuickItem *m_FooterObject MEMBER m_FooterObject)
    Q_PROPERTY(QQuickItem *m_LayotuGroup MEMBER m_LayotuGroup)
    // QML cannot assign names that start with a capital, so these fields are exposed in
    // lower camel case.
    Q_PROPERTY(QQuickItem *topMargine MEMBER TopMargine)
    Q_PROPERTY(QQuickItem *bottomMargine MEMBER BottomMargine)
    Q_PROPERTY(QQuickItem *landscapeLeftMargine MEMBER LandscapeLeftMargine)
    Q_PROPERTY(QQuickItem *landscapeRightMargine MEMBER LandscapeRightMargine)
    Q_PROPERTY(bool isVisibleMargine READ IsVisibleMargine WRITE SetIsVisibleMargine)
    Q_PROPERTY(QString name READ Name CONSTANT)
public:
    // The analytics screen report (a later layer plugs it in): the screen's name once shown.
    static inline std::function<void(const QString &name)> s_OnScreenShown;
    explicit SceneBase(QQuickItem *parent = nullptr);
    ~SceneBase() override;

    // The class name: the key the scene manager registers and loads the screen by.
    QString Name() const;

    bool IsVisibleMargine() const { return m_IsVisibleMargine; }
    void SetIsVisibleMargine(bool visible);
    void UpdateVisibleMargine();

    // Life-cycle slots, in the order the scene manager calls them.
    virtual Routine<> OnInitializeAsync();
    virtual void OnInitialize();
    virtual void OnExit();
    virtual void DoVisible();
    virtual void OnVisibledNextScene();
    virtual void OnTransitionCompleted();
    virtual void OnOrientationChanged(DeviceOrientation orientation);
    virtual void OnPrevButtonClicked(bool isCalledByAndroidBackButton);

    // A screen that no path leads back to once the history is cleared (the start-up screens):
    // the scene manager then frees it, and loads it again should it ever be asked for.
    virtual bool IsReleasedOutOfReach() const { return false; }

    // A screen that stays up while the next one loads behind it (the splash, under the first
    // catalogue): the next screen tells it when its loading starts, waits until it may leave
    // and tells it when it is done.
    virtual void OnNextSceneLoading() {}
    virtual bool IsReadyToLeave() const { return true; }
    virtual void OnNextSceneLoaded() {}

    // Routines owned by this screen; stopped with it.
    RoutineOwner &Routines() { return m_routines; }

    QPointer<QQuickItem> m_PrevButton;
    QPointer<QQuickItem> m_HeaderObject;
    QPointer<QQuickItem> m_FooterObject;
    QPointer<QQuickItem> m_LayotuGroup;
    QPointer<QQuickItem> TopMargine;
    QPointer<QQuickItem> BottomMargine;
    QPointer<QQuickItem> LandscapeLeftMargine;
    QPointer<QQuickItem> LandscapeRightMargine;

public Q_SLOTS:
    // For QML: the screen's own back button.
    void onPrevButtonClicked() { OnPrevButtonClicked(false); }

protected:
    // The creation hook: registers with the scene manager and wires the back button.
    void componentComplete() override;
    // Called once after registration; screens hook their own start-up here.
    virtual void OnCreated() {}

    bool m_IsVisibleMargine = true;

private:
    RoutineOwner m_routines;
};
