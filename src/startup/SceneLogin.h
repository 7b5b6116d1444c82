#pragma once
#include "frame/SceneBase.h"
#include <QtQml/qqmlregistration.h>

class SceneLogin : public SceneBase
{
    Q_OBJECT
    QML_ELEMENT
public:
    using SceneBase::SceneBase;
};
