/*
 * Makes VideoFrameItem creatable from QML, as version 1.0 of the given module.
 */
#include "platform/video/VideoQmlTypes.h"

#include "platform/video/VideoFrameItem.h"

#include <QQmlEngine>

void VideoQmlTypes::registerTypes(const char *uri)
{
    qmlRegisterType<VideoFrameItem>(uri, 1, 0, "VideoFrameItem");
}
