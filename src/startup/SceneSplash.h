#pragma once
#include "frame/SceneBase.h"

class SceneSplash : public SceneBase
{
    Q_OBJECT
public:
    using SceneBase::SceneBase;
};
