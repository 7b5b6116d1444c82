/*
 * Shows the newest decoded frame as a scene-graph texture. The mailbox callback posts takeFrame()
 * to the item's thread, takeFrame() stores the picture in m_image and marks the texture dirty, and
 * updatePaintNode() makes the texture at the next scene-graph sync. Frames taken between two syncs
 * replace one another, so just the last of them becomes a texture.
 */
#include "platform/video/VideoFrameItem.h"

#include "platform/video/FrameMailbox.h"

#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QSGTexture>

namespace {
// Owns its texture itself, so replacing it never depends on the node's own ownership rules.
class VideoTextureNode : public QSGSimpleTextureNode
{
public:
    void replaceTexture(QSGTexture *texture)
    {
        // The node must point at the new texture before reset() deletes the old one.
        setTexture(texture);
        m_texture.reset(texture);
    }

private:
    std::unique_ptr<QSGTexture> m_texture;
};
} // namespace

VideoFrameItem::VideoFrameItem(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Without this flag Qt Quick does not call updatePaintNode().
    setFlag(ItemHasContents, true);
}

VideoFrameItem::~VideoFrameItem()
{
    // The callback holds a bare this pointer, so it has to go before the item does.
    if (m_source)
        m_source->setNotify({});
}

void VideoFrameItem::setSource(std::shared_ptr<FrameMailbox> source)
{
    if (source == m_source)
        return;
    if (m_source)
        m_source->setNotify({});
    m_source = std::move(source);
    if (!m_source)
        return;
    // Called on the decoder thread: only post; the frame is taken on this item's thread.
    m_source->setNotify([this] { QMetaObject::invokeMethod(this, &VideoFrameItem::takeFrame, Qt::QueuedConnection); });
    // Picks up a frame already waiting in the mailbox without relying on a notification.
    takeFrame();
}

void VideoFrameItem::clear()
{
    if (m_image.isNull())
        return;
    const QSize oldSize = m_image.size();
    m_image = QImage();
    m_textureDirty = false;
    update();
    Q_EMIT hasFrameChanged();
    if (oldSize != m_image.size())
        Q_EMIT videoSizeChanged();
}

void VideoFrameItem::setKeepAspect(bool keep)
{
    if (keep == m_keepAspect)
        return;
    m_keepAspect = keep;
    update();
    Q_EMIT keepAspectChanged();
}

void VideoFrameItem::takeFrame()
{
    if (!m_source)
        return;
    std::optional<VideoFrame> frame = m_source->take();
    // A posted call can find the mailbox empty when an earlier call took the frame; the picture
    // shown then stays.
    if (!frame || frame->image.isNull())
        return;
    const bool had = !m_image.isNull();
    const QSize oldSize = m_image.size();
    m_image = frame->image;
    m_shownArrivalNs = frame->arrivalNs;
    m_textureDirty = true;
    ++m_shown;
    update();
    if (m_observer)
        m_observer(*frame);
    if (!had)
        Q_EMIT hasFrameChanged();
    if (oldSize != m_image.size())
        Q_EMIT videoSizeChanged();
    Q_EMIT frameShown();
}

QRectF VideoFrameItem::targetRect() const
{
    const QRectF box = boundingRect();
    if (!m_keepAspect || m_image.isNull() || box.isEmpty())
        return box;
    QSizeF fitted = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    // Centres the fitted picture: 1280x720 in a 400x400 box becomes 400x225 with its top at 87.5.
    return QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

QSGNode *VideoFrameItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    if (m_image.isNull() || !window()) {
        delete oldNode;
        return nullptr;
    }
    auto *node = static_cast<VideoTextureNode *>(oldNode);
    // The node can be gone while the image is unchanged, so a missing node needs a new texture
    // too.
    if (!node || m_textureDirty) {
        QSGTexture *texture = window()->createTextureFromImage(m_image);
        if (!texture) {
            delete oldNode;
            return nullptr;
        }
        texture->setFiltering(QSGTexture::Linear);
        if (!node) {
            node = new VideoTextureNode;
            node->setFiltering(QSGTexture::Linear);
        }
        node->replaceTexture(texture);
        m_textureDirty = false;
    }
    node->setRect(targetRect());
    return node;
}
