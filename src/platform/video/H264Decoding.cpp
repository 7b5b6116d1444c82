/*
 * Looks up the decoder's entry point in a loadable module and wraps the object it returns in a
 * unique_ptr.
 */
#include "platform/video/H264Decoding.h"

#include "platform/video/LoadableModule.h"

#include <mutex>

std::unique_ptr<H264Decoding> H264Decoding::open(int sliceThreads, std::string *error)
{
    using OpenFn = H264Decoding *(*)(int);
    static std::once_flag once;
    static OpenFn fn = nullptr;
    static QString loadError;
    // Runs once per process: a failed lookup is not tried again, and later calls report the same
    // stored error.
    std::call_once(once, [] {
        fn = reinterpret_cast<OpenFn>(LoadableModule::resolve(CATCHOVA_H264_MODULE_NAME, CATCHOVA_H264_MODULE_BUILD_PATH, "catchova_h264_open", &loadError));
    });
    if (!fn) {
        if (error)
            *error = loadError.toStdString();
        return nullptr;
    }
    std::unique_ptr<H264Decoding> decoding(fn(sliceThreads));
    if (!decoding && error)
        *error = "libavcodec could not open an H.264 decoder";
    return decoding;
}
