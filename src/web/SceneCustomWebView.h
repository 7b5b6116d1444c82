#pragma once
#include "frame/SceneBase.h"
#include <QtQml/qqmlregistration.h>

class SceneCustomWebView : public SceneBase
{
    Q_OBJECT
    QML_ELEMENT
public:
    using SceneBase::SceneBase;
};
