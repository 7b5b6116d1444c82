#pragma once
#include "frame/SceneBase.h"

class ScenePrizeList : public SceneBase
{
    Q_OBJECT
public:
    using SceneBase::SceneBase;
};
