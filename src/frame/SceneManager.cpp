/*
 * Drives navigation between screens. A request passes the optional gate, then runs as a routine
 * that takes the transition lock, finds or loads the target and hands it to Bring, which
 * initialises it, waits out a minimum duration and swaps it with the current screen. Going back
 * uses the same Bring with a target taken from the history. Because the work is spread over
 * frames, screens are held in guarded pointers and checked again after waits. Once per frame,
 * OnFrame turns window changes, orientation changes and a flagged back key into calls on the layer
 * concerned.
 */
#include "frame/SceneManager.h"

#include "frame/AppEngine.h"
#include "frame/CanvasScaler.h"
#include "frame/ComponentLoader.h"
#include "frame/Environment.h"
#include "frame/FrameDriver.h"
#include "frame/SceneBase.h"
#include "log/Log.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <memory>

SceneManager::SceneManager()
{
    // By default only SceneGame is shown to the gate; the predicate is a public field, so it can
    // be replaced.
    m_IsGatedTarget = [](const QString &name) { return name == QStringLiteral("SceneGame"); };
    m_ReadAutoRotation = [] { return false; };
    FrameDriver &driver = FrameDriver::instance();
    // The scene manager's frame work runs before everything registered later (dialogs, UI).
    m_frameCallback = driver.addFrameCallback([this] { OnFrame(); }, -100);
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState s) { OnApplicationFocus(s == Qt::ApplicationActive); });
    }
}

SceneManager::~SceneManager()
{
    // The callback captures this object, so it has to go before the object does.
    FrameDriver::instance().removeFrameCallback(m_frameCallback);
    // Stopping a routine destroys its frame, and a TransitionLock in it then calls
    // SetIsTransition, so this happens while the manager is still whole.
    m_routines.stopAll();
}

void SceneManager::SetIsTransition(bool v)
{
    if (m_IsTransition == v)
        return;
    m_IsTransition = v;
    Q_EMIT transitionChanged();
}

TransitionLock::TransitionLock(SceneManager *sm) : m_sm(sm)
{
    if (sm)
        sm->SetIsTransition(true);
}

void TransitionLock::release()
{
    if (m_sm)
        m_sm->SetIsTransition(false);
    // Makes release work once. After the early release in Bring, the destructor must not clear a
    // flag that a newer transition has set meanwhile.
    m_sm = nullptr;
}

SceneBase *SceneManager::PrevScene() const
{
    // The result is also null when the last entry's screen has been deleted, so null does not
    // prove that the history is empty.
    return m_SceneHistory.isEmpty() ? nullptr : m_SceneHistory.last().data();
}

void SceneManager::RegisterScene(const QString &sceneName, SceneBase *scene)
{
    // A second screen with the same name replaces the first one's entry. The first screen ever
    // registered becomes the current one; later ones become current only through CreateBootScene
    // or Bring.
    m_Scenes.insert(sceneName, scene);
    if (!m_CurrentScene)
        m_CurrentScene = scene;
    scene->SetIsVisibleMargine(m_IsVisibleMargine);
}

void SceneManager::UnregisterScene(SceneBase *scene)
{
    // Matched by pointer because this runs from the SceneBase destructor, when the subclass part
    // is gone and its name can't be relied on. It also keeps the entry of a newer screen
    // registered under the same name.
    for (auto it = m_Scenes.begin(); it != m_Scenes.end();) {
        if (it.value() == scene)
            it = m_Scenes.erase(it);
        else
            ++it;
    }
    m_SceneHistory.removeAll(scene);
}

void SceneManager::SetUiParent(QQuickItem *parent)
{
    m_UiParent = parent;
    WatchWindow();
}

void SceneManager::WatchWindow()
{
    // Called again every frame, since an item can enter or change its window after it was set as
    // parent. With no window the old filter is removed and none installed.
    QQuickWindow *w = m_UiParent ? m_UiParent->window() : nullptr;
    if (w == m_WatchedWindow)
        return;
    if (m_WatchedWindow)
        m_WatchedWindow->removeEventFilter(this);
    m_WatchedWindow = w;
    if (w)
        w->installEventFilter(this);
}

bool SceneManager::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Auto-repeat is ignored, so holding the key counts as one press. The press is only
        // flagged here for OnFrame, and the event still travels on to the focused item.
        if ((key->key() == Qt::Key_Back || key->key() == Qt::Key_Escape) && !key->isAutoRepeat())
            NotifyBackKeyDown();
    }
    return QObject::eventFilter(watched, event);
}

QString SceneManager::SceneAssetPath(const QString &sceneName) const
{
    return Environment::Instance()->AssetPath(QStringLiteral("Scenes/") + sceneName + QStringLiteral(".qml"));
}

void SceneManager::FreeUnused()
{
    if (QQmlEngine *engine = AppEngine::engine()) {
        // Garbage goes first: objects awaiting collection can keep components in use, and the trim
        // drops only unused ones.
        engine->collectGarbage();
        engine->trimComponentCache();
    }
}

void SceneManager::ClearHistroy()
{
    // Emptied before the scan, so only the current and the incoming screen still count as
    // reachable.
    m_SceneHistory.clear();
    bool released = false;
    for (SceneBase *scene : std::as_const(m_Scenes)) {
        if (!scene || scene == m_CurrentScene || scene == m_NextScene || !scene->IsReleasedOutOfReach())
            continue;
        // Hidden, unreachable: its items, pictures and scene-graph nodes go with it.
        scene->setVisible(false);
        // Deferred because the destructor calls UnregisterScene, which erases from m_Scenes while
        // this loop is still walking it. The caller may also be a method of the screen being
        // freed.
        scene->deleteLater();
        released = true;
    }
    if (released) {
        // Once the deferred deletes ran, the engine can drop the screens' compiled QML too;
        // a second later, so the frame that shows the new screen is not held up.
        QPointer<SceneManager> self(this);
        DelayAction([self] {
            if (!self)
                return;
            self->FreeUnused();
#ifdef __GLIBC__
            // The freed screens' pages go back to the system, not only to the heap.
            malloc_trim(0);
#endif
        }, 1.0);
    }
}

void SceneManager::CreateBootScene(const QString &sceneName)
{
    SetIsTransition(true);
    if (m_CurrentScene)
        m_CurrentScene->OnVisibledNextScene();
    // The new screen is created under this parent, so it must be known before the load below.
    if (!m_UiParent && m_CurrentScene)
        SetUiParent(m_CurrentScene->parentItem());
    if (!m_IsSplash || !m_Scenes.value(sceneName)) {
        // Creation registers the screen, but the start screen already holds the current slot, so
        // the new one is put there explicitly.
        if (SceneBase *scene = ComponentLoader::create<SceneBase>(SceneAssetPath(sceneName), m_UiParent))
            m_CurrentScene = scene;
        m_IsSplash = true;
    }
    FreeUnused();
    if (SceneBase *scene = m_CurrentScene) {
        // Started as the screen's own routine and not awaited, so OnInitialize does not wait for
        // it to finish, unlike in Bring.
        scene->Routines().start(scene->OnInitializeAsync());
        scene->OnInitialize();
    }
    SetIsTransition(false);
}

void SceneManager::Transition(const QString &nextSceneName, bool initialize)
{
    // When Intercept returns true the gate has taken over the request, and it continues through
    // TransitionUngated once it has passed.
    if (m_TransitionGate && m_IsGatedTarget && m_IsGatedTarget(nextSceneName)
        && m_TransitionGate->Intercept(nextSceneName, initialize))
        return;
    TransitionUngated(nextSceneName, initialize);
}

void SceneManager::TransitionUngated(const QString &nextSceneName, bool initialize)
{
    m_routines.start(DoTransition(nextSceneName, initialize));
}

void SceneManager::ReturnToPrevScene(bool initialize)
{
    m_routines.start(DoReturnToPrevScene(initialize));
}

// The name is taken by value so that it lives in the routine's frame; a reference could dangle
// after the first wait.
Routine<> SceneManager::DoTransition(QString nextSceneName, bool initialize)
{
    if (m_IsTransition)
        co_return; // dropped, not queued
    TransitionLock lock(this);
    FrameDriver &driver = FrameDriver::instance();
    // The 500 ms count from the request, so loading and initialising use them up. A request at
    // 10.0 s may finish at 10.5 s at the earliest.
    const double earliestEnd = driver.realtime() + TRANSITION_LOWEST_LATENCY / 1000.0;

    QPointer<SceneBase> next = m_Scenes.value(nextSceneName);
    if (!next) {
        std::unique_ptr<QQmlComponent> component = m_UiParent ? ComponentLoader::load(SceneAssetPath(nextSceneName), true) : nullptr;
        if (!component) {
            qCWarning(lcFrame, "no screen asset for %s", qPrintable(nextSceneName));
            co_return;
        }
        // The component is owned by this frame, which outlives the wait, so the lambda can hold a
        // plain pointer.
        QQmlComponent *c = component.get();
        ++m_loadingScenes;
        co_await waitUntil([c] { return !c->isLoading(); });
        --m_loadingScenes;
        // Creation also registers the screen, so the next visit finds it in m_Scenes and skips the
        // load.
        next = ComponentLoader::create<SceneBase>(*component, m_UiParent);
        if (!next)
            co_return;
    }
    FreeUnused();
    // The lock is passed by reference; it stays valid because this frame is suspended until Bring
    // ends.
    co_await Bring(next, initialize, earliestEnd, true, lock);
}

Routine<> SceneManager::Bring(QPointer<SceneBase> next, bool initialize, double earliestEnd, bool pushHistory, TransitionLock &lock)
{
    FrameDriver &driver = FrameDriver::instance();
    // Marks the incoming screen so that ClearHistroy, if called while it initialises, does not
    // free it.
    m_NextScene = next;
    next->setVisible(false);
    QPointer<SceneBase> current = m_CurrentScene;
    // The old screen is told to exit before the new one initialises, yet stays visible until the
    // swap.
    if (current)
        current->OnExit();
    if (initialize) {
        co_await next->OnInitializeAsync();
        if (next)
            next->OnInitialize();
    }
    // With an earliest end of 10.5 s, initialisation done at 10.3 s waits 0.2 s more; done at 10.9
    // s it goes straight on.
    co_await waitUntil([&driver, earliestEnd] { return driver.realtime() >= earliestEnd; });

    if (m_Indicator)
        m_Indicator->ForceHide();
    if (!next) { // the screen went away while it initialised
        m_NextScene = nullptr;
        lock.release();
        co_return;
    }
    next->DoVisible();
    // The keys go to the screen shown (its controls take them from there; Tab starts here).
    next->forceActiveFocus(Qt::OtherFocusReason);
    // A transition to the screen already shown must not hide it or stack it on itself.
    if (current && current != next) {
        current->OnVisibledNextScene();
        if (pushHistory)
            m_SceneHistory.push_back(current);
    }
    m_NextScene = nullptr;
    // Released before OnTransitionCompleted, so that a screen may start its next transition from
    // there; with the lock held, DoTransition would drop it.
    lock.release();
    m_CurrentScene = next;
    next->OnTransitionCompleted();
    Q_EMIT transitionCompleted(next->Name());
}

Routine<> SceneManager::DoReturnToPrevScene(bool initialize)
{
    // Drop screens that no longer exist.
    while (!m_SceneHistory.isEmpty() && !m_SceneHistory.last())
        m_SceneHistory.removeLast();
    if (m_SceneHistory.isEmpty())
        co_return;
    TransitionLock lock(this);
    FrameDriver &driver = FrameDriver::instance();
    const double earliestEnd = driver.realtime() + TRANSITION_LOWEST_LATENCY / 1000.0;
    // Taking the entry shortens the history: with A, B stored and C shown, B comes up and only A
    // remains.
    QPointer<SceneBase> next = m_SceneHistory.takeLast();
    // The screen left is not pushed anywhere; it stays registered for the next visit.
    co_await Bring(next, initialize, earliestEnd, false, lock);
}

void SceneManager::UrlSchemeTransition(const QString &nextSceneName)
{
    if (!m_UrlSchemeActive || !m_CurrentScene)
        return;
    const QString current = m_CurrentScene->Name();
    // Login, splash and game are not interrupted by a link; the request is dropped, not kept for
    // later.
    if (current == QStringLiteral("SceneLogin") || current == QStringLiteral("SceneSplash") || current == QStringLiteral("SceneGame"))
        return;
    if (current == QStringLiteral("SceneCustomWebView") && nextSceneName == QStringLiteral("SceneCustomWebView"))
        return;
    Transition(nextSceneName, true);
}

void SceneManager::OnOpenUrl(const QString &url)
{
    if (m_OpenUrlHandler)
        m_OpenUrlHandler(url);
}

void SceneManager::PostMainThread(std::function<void()> action)
{
    FrameDriver::instance().post(std::move(action));
}

bool SceneManager::SendMainThread(std::function<void()> action)
{
    return FrameDriver::instance().send(std::move(action));
}

namespace {
Routine<> delaySeconds(std::function<void()> action, double delaySec)
{
    // The action was moved into this frame, so stopping the manager's routines during the wait
    // discards it without running it.
    co_await waitSeconds(delaySec);
    action();
}

Routine<> delayFrames(std::function<void()> action, int frames)
{
    for (int i = 0; i < frames; ++i)
        co_await nextFrame();
    action();
}
}

void SceneManager::DelayAction(std::function<void()> action, double delaySec)
{
    m_routines.start(delaySeconds(std::move(action), delaySec));
}

void SceneManager::DelayActionFrame(std::function<void()> action, int delayFrame)
{
    // Zero or less runs the action at once, inside the caller; 1 runs it after one frame wait.
    if (delayFrame <= 0) {
        action();
        return;
    }
    m_routines.start(delayFrames(std::move(action), delayFrame));
}

void SceneManager::ShowCoverImage()
{
    if (m_CoverImage)
        m_CoverImage->setVisible(true);
}

void SceneManager::HideCoverImage()
{
    if (m_CoverImage)
        m_CoverImage->setVisible(false);
}

void SceneManager::ShowPlugins()
{
    if (m_PluginObject)
        m_PluginObject->setVisible(true);
}

void SceneManager::HidePlugins()
{
    if (m_PluginObject)
        m_PluginObject->setVisible(false);
}

QSizeF SceneManager::ScreenSize() const
{
    // An override with a width or height of zero or less counts as unset, and the window, then the
    // primary screen, is asked instead.
    if (!m_ScreenSizeOverride.isEmpty())
        return m_ScreenSizeOverride;
    if (m_UiParent && m_UiParent->window())
        return m_UiParent->window()->size();
    if (QScreen *s = QGuiApplication::primaryScreen())
        return s->size();
    // The default size is -1 by -1, which the comparisons below treat as landscape.
    return {};
}

bool SceneManager::IsLandscape() const
{
    const QSizeF s = ScreenSize();
    return s.width() >= s.height();
}

DeviceOrientation SceneManager::GetDeviceOrientation() const
{
    const QSizeF s = ScreenSize();
    return s.width() < s.height() ? DeviceOrientation::Portrait : DeviceOrientation::LandscapeLeft;
}

CanvasScaler *SceneManager::FindCanvasScaler() const
{
    // Starts at the screens' parent itself and climbs, so the nearest scaler wins.
    for (QQuickItem *item = m_UiParent; item; item = item->parentItem())
        if (auto *scaler = qobject_cast<CanvasScaler *>(item))
            return scaler;
    return nullptr;
}

void SceneManager::UpdateCanvasScaler(bool isLandscape)
{
    if (CanvasScaler *scaler = FindCanvasScaler())
        scaler->UpdateFor(isLandscape);
    if (m_DialogLayer)
        m_DialogLayer->UpdateCanvasScaler(isLandscape);
}

void SceneManager::SetPurchaseWindow(IPurchaseWindow *window)
{
    m_PurchaseWindow = window;
    if (window)
        window->SetMarginEnabled(false);
}

void SceneManager::OnFrame()
{
    WatchWindow();
    const DeviceOrientation orientation = GetDeviceOrientation();
    // A turn seen before any screen is up stays pending: the first screen rescales the canvas.
    if (orientation != m_DeviceOrientation && m_CurrentScene) {
        // Stored before the call so that one turn is reported once. The field starts as Portrait,
        // so a landscape window triggers a report on the first frame that has a current screen.
        m_DeviceOrientation = orientation;
        m_CurrentScene->OnOrientationChanged(orientation);
        if (m_PurchaseWindow && m_PurchaseWindow->IsOpen()) {
            m_PurchaseWindow->OnOrientationChanged(orientation);
            // A back press that arrives in the same frame as a turn is dropped while the purchase
            // window is open.
            m_BackKeyDown = false;
            return;
        }
    }
    const bool back = m_BackKeyDown;
    // Cleared before the checks, so a press made during a transition or under the busy indicator
    // is discarded, not acted on later.
    m_BackKeyDown = false;
    if (!back || m_IsTransition || (m_Indicator && m_Indicator->IsVisible()))
        return;
    // One press reaches one layer, tried in the order dialog, purchase window, screen. With a
    // dialog open over the purchase window, the first press goes to the dialog alone.
    if (m_DialogLayer && m_DialogLayer->IsAnyDialogVisible()) {
        m_DialogLayer->OnBackKey();
    } else if (m_PurchaseWindow && m_PurchaseWindow->IsOpen()) {
        m_PurchaseWindow->Close();
    } else if (m_CurrentScene) {
        m_CurrentScene->OnPrevButtonClicked(true);
    }
}

void SceneManager::OnApplicationFocus(bool focused)
{
    if (!focused)
        return;
    // Phones follow the system auto-rotation switch; the desktop window rotates by its size.
    const bool autoRotate = m_ReadAutoRotation && m_ReadAutoRotation();
    Q_UNUSED(autoRotate);
}
