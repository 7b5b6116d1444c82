#pragma once
#include "frame/SceneBase.h"

class SceneLogin : public SceneBase
{
    Q_OBJECT
public:
    using SceneBase::SceneBase;
};
