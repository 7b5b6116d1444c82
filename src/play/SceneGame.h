#pragma once
#include "frame/SceneBase.h"

class SceneGame : public SceneBase
{
    Q_OBJECT
public:
    using SceneBase::SceneBase;
};
