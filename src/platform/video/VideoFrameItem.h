#pragma once
// The picture element of the live video: draws the newest decoded frame as a texture,
// which works in every scene-graph backend (software included, so headless screenshots
// show the video). Before the first frame it has no scene-graph node at all.
#include "platform/video/VideoFrame.h"

#include <QImage>
#include <QQuickItem>
#include <QSize>

#include <functional>
#include <memory>
#include <QtQml/qqmlregistration.h>

class FrameMailbox;

class VideoFrameItem : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QSize videoSize READ videoSize NOTIFY videoSizeChanged)
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY hasFrameChanged)
    Q_PROPERTY(bool keepAspect READ keepAspect WRITE setKeepAspect NOTIFY keepAspectChanged)
public:
    explicit VideoFrameItem(QQuickItem *parent = nullptr);
    ~VideoFrameItem() override;

    // Main thread. Binds the display end of a decoder's hand-off; nullptr unbinds. The
    // picture shown so far stays until clear() or a frame from the new source.
    void setSource(std::shared_ptr<FrameMailbox> source);
    bool hasSource() const { return static_cast<bool>(m_source); }
    const FrameMailbox *source() const { return m_source.get(); }
    void clear();

    QSize videoSize() const { return m_image.size(); }
    bool hasFrame() const { return !m_image.isNull(); }
    QImage currentImage() const { return m_image; }
    // videoClockNs() at which the chunk completing the shown picture arrived; 0 before one.
    int64_t shownArrivalNs() const { return m_shownArrivalNs; }
    uint64_t framesShown() const { return m_shown; }

    // Stretch to the item (default) or fit inside it keeping the picture's proportions.
    bool keepAspect() const { return m_keepAspect; }
    void setKeepAspect(bool keep);

    // Main thread, for every frame the item takes (measurements, tools).
    using FrameObserver = std::function<void(const VideoFrame &)>;
    void setFrameObserver(FrameObserver observer) { m_observer = std::move(observer); }

Q_SIGNALS:
    void videoSizeChanged();
    void hasFrameChanged();
    void keepAspectChanged();
    void frameShown();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;

private:
    void takeFrame();
    QRectF targetRect() const;

    std::shared_ptr<FrameMailbox> m_source;
    QImage m_image;
    int64_t m_shownArrivalNs = 0;
    bool m_textureDirty = false;
    bool m_keepAspect = false;
    uint64_t m_shown = 0;
    FrameObserver m_observer;
};
