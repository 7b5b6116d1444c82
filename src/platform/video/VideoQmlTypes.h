#pragma once
// Registers the video picture element for QML as "VideoFrameItem".
namespace VideoQmlTypes {
void registerTypes(const char *uri);
}
