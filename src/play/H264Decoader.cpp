#include "play/H264Decoader.h"

#include "frame/SceneManager.h"
#include "platform/video/VideoDecoderPlugin.h"
#include "platform/video/VideoFrameItem.h"

#include <QByteArray>

H264Decoader::H264Decoader()
    : m_MainContext(QThread::currentThread())
    , decoder(std::make_unique<VideoDecoderPlugin>())
{
}

H264Decoader::~H264Decoader()
{
    Release();
}

void H264Decoader::SetSize(int width, int height)
{
    m_Size = QSize(width, height);
    if (!decoder)
        return;
    decoder->setWidth(width);
    decoder->setHeight(height);
}

void H264Decoader::SetRawImage(QQuickItem *element)
{
    if (m_Bound || !decoder)
        return;
    m_Bound = true;
    m_RawImage = element;
    auto *picture = qobject_cast<VideoFrameItem *>(element);
    if (!picture || !decoder->attach(picture))
        m_RawImage = nullptr; // no picture, and no error
}

void H264Decoader::Decode(const QByteArray &bytes)
{
    if (decoder)
        decoder->decode(bytes);
}

void H264Decoader::Release()
{
    m_RawImage = nullptr;
    if (!decoder)
        return;
    const auto release = [this] { decoder.reset(); };
    if (QThread::currentThread() == m_MainContext) {
        release();
    } else if (!SceneManager::SendMainThread(release)) {
        // The main thread is gone (process end): the element may not be touched from here,
        // so the plugin is left to the process exit rather than released off its thread.
        static_cast<void>(decoder.release());
    }
}
