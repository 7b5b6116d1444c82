#include "frame/SceneBootApp.h"

#include "frame/SceneManager.h"

void SceneBootApp::OnCreated()
{
    SceneManager *sm = SceneManager::Instance();
    if (!sm->UiParent())
        sm->SetUiParent(parentItem());
    // The cover and the plug-in holder are the screens' siblings in the start scene.
    if (QQuickItem *layer = parentItem(); layer && layer->parentItem()) {
        QQuickItem *root = layer->parentItem();
        if (!sm->CoverImage())
            sm->SetCoverImage(root->findChild<QQuickItem *>(QStringLiteral("CoverImage")));
        if (!sm->PluginObject())
            sm->SetPluginObject(root->findChild<QQuickItem *>(QStringLiteral("PluginHolder")));
    }
    OnOrientationChanged(sm->GetDeviceOrientation());
    sm->CreateBootScene(QStringLiteral("SceneSplash"));
}
