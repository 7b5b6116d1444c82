#pragma once
// The start scene's screen: registers first, applies the orientation, hands over to the splash.
#include "frame/SceneBase.h"

class SceneBootApp : public SceneBase
{
    Q_OBJECT
public:
    using SceneBase::SceneBase;
    void OnOrientationChanged(DeviceOrientation orientation) override { SceneBase::OnOrientationChanged(orientation); }

protected:
    void OnCreated() override;
};
