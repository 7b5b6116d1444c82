#pragma once
#include "frame/SceneBase.h"
#include <QtQml/qqmlregistration.h>

class SceneGame : public SceneBase
{
    Q_OBJECT
    QML_ELEMENT
public:
    using SceneBase::SceneBase;
};
