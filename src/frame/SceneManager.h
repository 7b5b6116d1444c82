#pragma once
// The one controller of the app's screens: registration, loading by name, forward and back
// transitions with a history, the back key, orientation, and the main-thread queue.
#include "frame/NavigationHooks.h"
#include "frame/Routine.h"
#include "frame/SceneBase.h"
#include "frame/SingletonComponent.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSizeF>

#include <functional>

class CanvasScaler;
class SceneManager;

// Holds the navigation lock (IsTransition) for as long as it lives, in a routine's frame: a
// routine stopped by its owner releases it. Released early with release().
class TransitionLock
{
public:
    explicit TransitionLock(SceneManager *sm);
    TransitionLock(const TransitionLock &) = delete;
    TransitionLock &operator=(const TransitionLock &) = delete;
    ~TransitionLock() { release(); }
    void release();

private:
    QPointer<SceneManager> m_sm;
};

class SceneManager : public QObject, public SingletonComponent<SceneManager>
{
    Q_OBJECT
    Q_PROPERTY(bool IsTransition READ IsTransition NOTIFY transitionChanged)
public:
    static constexpr double TRANSITION_LOWEST_LATENCY = 500.0; // milliseconds

    SceneManager();
    ~SceneManager() override;

    // Registry and history.
    void RegisterScene(const QString &sceneName, SceneBase *scene);
    void UnregisterScene(SceneBase *scene);
    SceneBase *FindScene(const QString &sceneName) const { return m_Scenes.value(sceneName); }
    SceneBase *CurrentScene() const { return m_CurrentScene; }
    SceneBase *NextScene() const { return m_NextScene; }
    SceneBase *PrevScene() const;
    int HistoryCount() const { return int(m_SceneHistory.size()); }
    // Also frees the screens no path leads back to (SceneBase::IsReleasedOutOfReach).
    void ClearHistroy();

    bool IsTransition() const { return m_IsTransition; }
    // Also taken by a token check that runs before a transition.
    void SetIsTransition(bool v);

    void CreateBootScene(const QString &sceneName);
    void Transition(const QString &nextSceneName, bool initialize = true);
    template <class T>
    void Transition(bool initialize = true)
    {
        Transition(QString::fromLatin1(T::staticMetaObject.className()), initialize);
    }
    // The forward transition without the gate (the gate calls this once it has passed).
    void TransitionUngated(const QString &nextSceneName, bool initialize = true);
    void ReturnToPrevScene(bool initialize = true);

    // Deep links: routed only once the catalogue has enabled them.
    void UrlSchemeTransition(const QString &nextSceneName);
    template <class T>
    void UrlSchemeTransition() { UrlSchemeTransition(QString::fromLatin1(T::staticMetaObject.className())); }
    bool m_UrlSchemeActive = false;
    // Set by the link router: runs when the app is opened through a link.
    std::function<void(const QString &url)> m_OpenUrlHandler;
    void OnOpenUrl(const QString &url);

    // Main-thread queue and delayed actions. A stream of events from a worker is posted (one
    // queue, arrival order, taken by the main thread in one go); SendMainThread blocks its
    // sender until the action ran, for a sender that must know it did.
    static void PostMainThread(std::function<void()> action);
    static bool SendMainThread(std::function<void()> action);
    void DelayAction(std::function<void()> action, double delaySec = 1.0);
    void DelayActionFrame(std::function<void()> action, int delayFrame = 1);

    // Cover image and plug-in holder.
    void ShowCoverImage();
    void HideCoverImage();
    void ShowPlugins();
    void HidePlugins();
    void SetCoverImage(QQuickItem *item) { m_CoverImage = item; }
    void SetPluginObject(QQuickItem *item) { m_PluginObject = item; }
    QQuickItem *CoverImage() const { return m_CoverImage; }
    QQuickItem *PluginObject() const { return m_PluginObject; }

    // Orientation and scaling.
    bool IsLandscape() const;
    DeviceOrientation GetDeviceOrientation() const;
    void UpdateCanvasScaler(bool isLandscape);
    QSizeF ScreenSize() const;
    // Tests and headless runs: a fixed screen size instead of the window's.
    void SetScreenSizeOverride(QSizeF size) { m_ScreenSizeOverride = size; }

    // The platform back key went down (window key event or a test).
    void NotifyBackKeyDown() { m_BackKeyDown = true; }

    bool IsVisibleMargine() const { return m_IsVisibleMargine; }
    void SetIsVisibleMargine(bool v) { m_IsVisibleMargine = v; }

    // Where screens live; taken from the boot screen's parent when not set.
    void SetUiParent(QQuickItem *parent);
    QQuickItem *UiParent() const { return m_UiParent; }

    // Layers that plug in later.
    void SetDialogLayer(IDialogLayer *layer) { m_DialogLayer = layer; }
    void SetIndicator(IBusyIndicator *indicator) { m_Indicator = indicator; }
    IBusyIndicator *Indicator() const { return m_Indicator; }
    void SetPurchaseWindow(IPurchaseWindow *window);
    void SetTransitionGate(ITransitionGate *gate) { m_TransitionGate = gate; }
    // Which targets the gate sees: "SceneGame" always, the web view unless its page is public.
    std::function<bool(const QString &sceneName)> m_IsGatedTarget;

    // The folder screens are loaded from: "<app>/Scenes/".
    QString SceneAssetPath(const QString &sceneName) const;
    RoutineOwner &Routines() { return m_routines; }
    // A screen asset is being compiled on the loader thread.
    bool IsLoadingScene() const { return m_loadingScenes > 0; }

    // Runs once per frame (registered with the frame driver).
    void OnFrame();
    // When the app regains focus.
    void OnApplicationFocus(bool focused);
    // Reads the platform's auto-rotation setting; false when it cannot be read.
    std::function<bool()> m_ReadAutoRotation;

Q_SIGNALS:
    void transitionChanged();
    void transitionCompleted(const QString &sceneName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Routine<> DoTransition(QString nextSceneName, bool initialize);
    Routine<> DoReturnToPrevScene(bool initialize);
    // The part both directions share: exit, initialise, the 500 ms floor, swap.
    Routine<> Bring(QPointer<SceneBase> next, bool initialize, double earliestEnd, bool pushHistory, TransitionLock &lock);
    void FreeUnused();
    CanvasScaler *FindCanvasScaler() const;
    void WatchWindow();

    QHash<QString, SceneBase *> m_Scenes;
    QList<QPointer<SceneBase>> m_SceneHistory;
    QPointer<SceneBase> m_CurrentScene;
    QPointer<SceneBase> m_NextScene;
    bool m_IsTransition = false;
    bool m_IsSplash = false;
    bool m_IsVisibleMargine = true;
    bool m_BackKeyDown = false;
    DeviceOrientation m_DeviceOrientation = DeviceOrientation::Portrait;
    QPointer<QQuickItem> m_UiParent;
    QPointer<QQuickItem> m_CoverImage;
    QPointer<QQuickItem> m_PluginObject;
    QPointer<QQuickWindow> m_WatchedWindow;
    QSizeF m_ScreenSizeOverride;
    IDialogLayer *m_DialogLayer = nullptr;
    IBusyIndicator *m_Indicator = nullptr;
    IPurchaseWindow *m_PurchaseWindow = nullptr;
    ITransitionGate *m_TransitionGate = nullptr;
    int m_frameCallback = 0;
    int m_loadingScenes = 0;
    RoutineOwner m_routines;
};
