/*
 * Supplies the default behaviour of a screen. Once QML has finished building one,
 * componentComplete registers it with the scene manager under its class name, wires its back
 * button and then calls OnCreated; the destructor stops its routines and unregisters it. Between
 * those points the scene manager calls the life-cycle slots, whose defaults switch visibility,
 * raise the item and report its name. A turn of the device reaches both the margins and the canvas
 * scaler through OnOrientationChanged.
 */
#include "frame/SceneBase.h"

#include "frame/SceneManager.h"

SceneBase::SceneBase(QQuickItem *parent) : QQuickItem(parent)
{
}

SceneBase::~SceneBase()
{
    m_routines.stopAll();
    if (SceneManager::HasInstance())
        SceneManager::Instance()->UnregisterScene(this);
}

QString SceneBase::Name() const
{
    // QML-derived types get generated meta-objects: take the first C++ class.
    const QMetaObject *mo = metaObject();
    // A QML-derived type reports a name such as SceneSplash_QMLTYPE_3, so the loop steps up to its
    // superclass, SceneSplash.
    while (mo && QByteArrayView(mo->className()).contains("_QML"))
        mo = mo->superClass();
    return QString::fromLatin1(mo ? mo->className() : "SceneBase");
}

void SceneBase::SetIsVisibleMargine(bool visible)
{
    m_IsVisibleMargine = visible;
    UpdateVisibleMargine();
}

void SceneBase::UpdateVisibleMargine()
{
    const QSizeF size = SceneManager::Instance()->ScreenSize();
    // A 1080x1920 screen shows the top and bottom margins; 1920x1080, or an exact square, shows
    // the left and right ones.
    const bool portrait = size.width() < size.height();
    auto set = [](QQuickItem *item, bool active) {
        if (item)
            item->setVisible(active);
    };
    set(TopMargine, portrait && m_IsVisibleMargine);
    set(BottomMargine, portrait && m_IsVisibleMargine);
    set(LandscapeLeftMargine, !portrait && m_IsVisibleMargine);
    set(LandscapeRightMargine, !portrait && m_IsVisibleMargine);
}

Routine<> SceneBase::OnInitializeAsync()
{
    co_return;
}

void SceneBase::OnInitialize()
{
    // Drawn last among its siblings.
    if (QQuickItem *p = parentItem()) {
        const auto siblings = p->childItems();
        if (!siblings.isEmpty() && siblings.last() != this)
            stackAfter(siblings.last());
    }
}

void SceneBase::OnExit()
{
}

void SceneBase::DoVisible()
{
    setVisible(true);
}

void SceneBase::OnVisibledNextScene()
{
    setVisible(false);
}

void SceneBase::OnTransitionCompleted()
{
    if (s_OnScreenShown)
        s_OnScreenShown(Name());
}

void SceneBase::OnOrientationChanged(DeviceOrientation orientation)
{
    UpdateVisibleMargine();
    SceneManager::Instance()->UpdateCanvasScaler(orientation == DeviceOrientation::LandscapeLeft);
}

void SceneBase::OnPrevButtonClicked(bool isCalledByAndroidBackButton)
{
    Q_UNUSED(isCalledByAndroidBackButton);
    SceneManager::Instance()->ReturnToPrevScene(true);
}

void SceneBase::componentComplete()
{
    QQuickItem::componentComplete();
    // Must precede OnCreated: the start screen's hook relies on already being the manager's
    // current scene.
    SceneManager::Instance()->RegisterScene(Name(), this);
    // The button's type may exist only in QML, so its signal is looked up by name; an item without
    // clicked() is left unconnected.
    if (m_PrevButton && m_PrevButton->metaObject()->indexOfSignal("clicked()") >= 0)
        connect(m_PrevButton, SIGNAL(clicked()), this, SLOT(onPrevButtonClicked()));
    OnCreated();
}
