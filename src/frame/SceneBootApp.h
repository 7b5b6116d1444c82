#pragma once
// The start scene's screen: registers first, applies the orientation, hands over to the splash.
#include "frame/SceneBase.h"
#include <QtQml/qqmlregistration.h>

class SceneBootApp : public SceneBase
{
    Q_OBJECT
    QML_ELEMENT
public:
    using SceneBase::SceneBase;
    void OnOrientationChanged(DeviceOrientation orientation) override { SceneBase::OnOrientationChanged(orientation); }

protected:
    void OnCreated() override;
};
