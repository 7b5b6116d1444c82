#include "play/GameStreaming.h"

#include "frame/SceneManager.h"
#include "play/H264Decoader.h"
#include "platform/video/ClipRing.h"
#include "platform/video/VideoDecoderPlugin.h"
#include "platform/socketio/SocketIoClient.h"

#include <QJsonObject>
#include <QUrl>

#include <mutex>

namespace {
// Bigger pictures than this are not a booth camera; a size outside is not applied.
constexpr int kMaxSide = 4096;

bool isCamera(int n)
{
    return n >= 1 && n <= 3;
}

// host[:port] only: the stream address must not carry a path, credentials or a query of its own.
QUrl streamOrigin(const QString &streamUrl)
{
    const QString text = streamUrl.trimmed();
    if (text.isEmpty() || text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('?'))
        || text.contains(QLatin1Char('#')) || text.contains(QLatin1Char('@')) || text.contains(QLatin1Char('\\')))
        return {};
    QUrl url(QStringLiteral("https://") + text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return url;
}
}

// Shared by the main thread and the socket's handlers of one connection. `current` is
// cleared by Disconnect: late handler work of an old connection then does nothing.
struct GameStreaming::Link
{
    std::shared_ptr<H264Decoader> decoder;
    std::mutex decodeLock; // held while a chunk is handed over, so release never races it
    bool released = false;
    bool current = true; // main thread only
    int cameraOnConnect = 0;

    void decode(const QByteArray &bytes)
    {
        std::lock_guard<std::mutex> lock(decodeLock);
        if (!released)
            decoder->Decode(bytes);
    }
    void release()
    {
        {
            std::lock_guard<std::mutex> lock(decodeLock);
            released = true;
        }
        decoder->Release();
    }
};

GameStreaming::GameStreaming(QObject *parent)
    : QObject(parent)
    , m_clip(std::make_shared<ClipRing>())
{
}

GameStreaming::~GameStreaming()
{
    Disconnect();
}

H264Decoader *GameStreaming::Decoder() const
{
    return m_link ? m_link->decoder.get() : nullptr;
}

void GameStreaming::setView(QQuickItem *view)
{
    if (m_view == view)
        return;
    m_view = view;
    Q_EMIT viewChanged();
}

void GameStreaming::Initialize(const QString &StreamUrl, int stationNo, int cameraNo)
{
    if (stationNo != m_StationNo || !m_SocketIo) {
        Disconnect();
        connectLink(StreamUrl, stationNo, cameraNo);
        return;
    }
    if (cameraNo != m_CameraNo)
        ChangeCamera(cameraNo);
}

void GameStreaming::connectLink(const QString &streamUrl, int stationNo, int cameraNo)
{
    // Without a usable address or station there is simply no video.
    const QUrl origin = streamOrigin(streamUrl);
    if (!origin.isValid() || stationNo <= 0)
        return;

    auto link = std::make_shared<Link>();
    link->decoder = std::make_shared<H264Decoader>();
    // Another booth's pictures are never part of a clip.
    m_clip->clear();
    if (VideoDecoderPlugin *plugin = link->decoder->Plugin())
        plugin->setClipRing(m_clip);
    link->cameraOnConnect = cameraNo;

    SocketIoOptions options;
    options.path = QStringLiteral("/stream/") + QString::number(stationNo);
    options.reconnection = false;
    options.endForGood = true;
    auto socket = std::make_unique<SocketIoClient>(origin, options);

    QPointer<GameStreaming> self(this);
    const std::weak_ptr<Link> weak = link;
    socket->On(QStringLiteral("connect"), [self, weak](const SioEvent &) {
        SceneManager::PostMainThread([self, weak] {
            const auto l = weak.lock();
            if (!self || !l || !l->current)
                return;
            self->isConnect = true;
            self->ChangeCamera(l->cameraOnConnect);
        });
    });
    socket->On(QStringLiteral("disconnect"), [self, weak](const SioEvent &) {
        SceneManager::PostMainThread([self, weak] {
            const auto l = weak.lock();
            if (self && l && l->current)
                self->isConnect = false;
        });
    });
    socket->On(QStringLiteral("stream-init"), [self, weak](const SioEvent &e) {
        const QJsonObject o = e.arg(0).toObject();
        const int w = o.value(QLatin1String("width")).toInt();
        const int h = o.value(QLatin1String("height")).toInt();
        // Waits, so that chunks of the announced stream reach the decoder after its size.
        SceneManager::SendMainThread([self, weak, w, h] {
            const auto l = weak.lock();
            if (!self || !l || !l->current)
                return;
            if (w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide)
                l->decoder->SetSize(w, h);
            l->decoder->SetRawImage(self->m_view);
        });
    });
    socket->On(QStringLiteral("stream-data"), [weak](const SioEvent &e) {
        const std::optional<QByteArray> bytes = e.binaryArg(0);
        if (!bytes || bytes->isEmpty())
            return;
        if (const auto l = weak.lock())
            l->decode(*bytes);
    });

    m_link = std::move(link);
    m_SocketIo = std::move(socket);
    m_StationNo = stationNo;
    m_SocketIo->Connect();
}

void GameStreaming::ChangeCamera(int cameraNo)
{
    if (cameraNo == m_CameraNo || !isConnect || !m_SocketIo || !isCamera(cameraNo))
        return;
    QJsonObject payload;
    payload.insert(QStringLiteral("cameraNo"), cameraNo);
    payload.insert(QStringLiteral("stNo"), m_StationNo);
    m_SocketIo->Emit(QStringLiteral("streaming"), {payload});
    m_CameraNo = cameraNo;
}

void GameStreaming::Disconnect()
{
    m_StationNo = 0;
    m_CameraNo = 0;
    if (m_SocketIo) {
        m_SocketIo->Close();
        m_SocketIo.reset();
    }
    if (m_link) {
        m_link->current = false;
        m_link->release();
        m_link.reset();
    }
    isConnect = false;
}
