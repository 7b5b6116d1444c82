#pragma once
#include "frame/SceneBase.h"

class SceneCustomWebView : public SceneBase
{
    Q_OBJECT
public:
    using SceneBase::SceneBase;
};
