#pragma once
// The live video's decoder: takes the stream's chunks and shows them in the play screen's
// picture element through the platform decoder plugin.
//
// Decode() only queues the chunk: the plugin decodes on a thread of its own, strictly in
// arrival order, so neither the socket thread nor the main thread waits for a picture.
#include <QPointer>
#include <QQuickItem>
#include <QSize>
#include <QThread>

#include <memory>

class QByteArray;
class VideoDecoderPlugin;
class VideoFrameItem;

class H264Decoader
{
public:
    // On the main thread.
    H264Decoader();
    ~H264Decoader();
    H264Decoader(const H264Decoader &) = delete;
    H264Decoader &operator=(const H264Decoader &) = delete;

    // Main thread: the size the stream announced. A later, different size starts the new
    // stream's pictures in the same element; the binding stays.
    void SetSize(int width, int height);
    // Main thread. Only the first element binds; an element that cannot show the video
    // (none, or not a video picture element) leaves the picture empty without error.
    void SetRawImage(QQuickItem *element);
    // Any thread.
    void Decode(const QByteArray &bytes);
    // Any thread but one the main thread waits for: the plugin is released on the main
    // thread, the caller waiting.
    void Release();

    QSize Size() const { return m_Size; }
    QQuickItem *RawImage() const { return m_RawImage; }
    VideoDecoderPlugin *Plugin() const { return decoder.get(); }

private:
    QSize m_Size{640, 480};
    QPointer<QQuickItem> m_RawImage;
    bool m_Bound = false;
    QThread *m_MainContext = nullptr;
    std::unique_ptr<VideoDecoderPlugin> decoder;
};
