/*
 * Collects event banners, waits until their pictures are loaded and publishes the ones that
 * arrived as pages that advance by themselves. SetupEventData() starts the downloads,
 * ShowAdBanner() then builds m_shown and the page size in a routine, and onFrame() runs the timer
 * and starts a rebuild when the width or picture height changes. m_BeginUpdate marks a finished
 * build; the timer and the rebuild stand still without it.
 */
#include "catalogue/PrizeCarousel.h"

#include "api/ImageDownloader.h"
#include "api/ImageProvider.h"
#include "frame/FrameDriver.h"

#include <algorithm>

PrizeCarousel::PrizeCarousel(QQuickItem *parent) : QQuickItem(parent)
{
    m_frameCallback = FrameDriver::instance().addFrameCallback([this] { onFrame(); });
}

PrizeCarousel::~PrizeCarousel()
{
    FrameDriver::instance().removeFrameCallback(m_frameCallback);
}

QVariantList PrizeCarousel::banners() const
{
    QVariantList list;
    for (const EventAdBanner &b : m_shown)
        list.append(QVariantMap{{QStringLiteral("source"), ImageProvider::SourceFor(b.ImageUrl)}, {QStringLiteral("link"), b.EventPath}});
    return list;
}

void PrizeCarousel::SetupEventData(const QList<EventResultData> &eventData)
{
    m_BeginUpdate = false;
    m_hasData = true;
    m_EventData.clear();
    for (const EventResultData &e : eventData) {
        EventAdBanner b;
        b.EventPath = e.Link();
        b.ImageUrl = e.ImageUrl();
        b.fetch = ImageDownloader::Instance()->Fetch(e.ImageUrl());
        m_EventData.append(b);
    }
    Q_EMIT built();
}

void PrizeCarousel::SetupEventData()
{
    m_BeginUpdate = false;
    Q_EMIT built();
}

void PrizeCarousel::ShowAdBanner(bool loadFlag)
{
    // A build still waiting for pictures is dropped, so only the latest call publishes.
    m_build.stopAll();
    m_build.start(DoShow(loadFlag));
}

Routine<> PrizeCarousel::DoShow(bool loadFlag)
{
    if (!m_hasData || m_EventData.isEmpty()) {
        Q_EMIT OnDontShowCarousel();
        co_return;
    }
    const auto allDone = [this] {
        for (const EventAdBanner &b : m_EventData)
            if (b.fetch && !b.fetch->done)
                return false;
        return true;
    };
    co_await waitUntil(allDone);
    QList<EventAdBanner> shown;
    for (EventAdBanner &b : m_EventData) {
        b.Downloaded = true;
        if (b.fetch)
            b.EventSprite = b.fetch->image;
        // A banner without a picture is left out, so page numbers index m_shown, not m_EventData.
        if (!b.EventSprite.isNull())
            shown.append(b);
    }
    if (shown.isEmpty()) {
        Q_EMIT OnDontShowCarousel();
        co_return;
    }
    if (loadFlag) {
        // The old pages' pictures go with them.
        for (EventAdBanner &b : m_shown)
            b.EventSprite = QImage();
    }
    m_shown = shown;
    m_maxPage = int(m_shown.size()) - 1;
    m_pageSize = std::max<qreal>(0, width() - kPeek);
    m_builtPictureHeight = m_pictureHeight;
    if (m_pictureHeight > 0) {
        qreal aspect = 0;
        // The widest picture decides, in floating point: 500 by 200 gives 2.5. With a width of 800
        // and a picture height of 200 the page is then min(800 - 96, 200 * 2.5 + 24) = 524.
        for (const EventAdBanner &b : m_shown)
            aspect = std::max(aspect, qreal(b.EventSprite.width()) / std::max(1, b.EventSprite.height()));
        if (aspect > 0)
            m_pageSize = std::min(m_pageSize, m_pictureHeight * aspect + 2 * kPageGap);
    }
    // With the same number of banners the page is kept, so a rebuild after a resize does not jump
    // back to the start.
    if (int(m_shown.size()) != eventCount)
        setPage(0);
    else
        setPage(std::min(m_page, m_maxPage));
    eventCount = int(m_shown.size());
    rectTransFormWidth = width();
    m_ShowElapsedTime = 0;
    m_BeginUpdate = true;
    Q_EMIT built();
}

void PrizeCarousel::setPage(int page)
{
    // Also ends the loop with the view, which reports an automatic advance back through
    // onPageChanged().
    if (page == m_page)
        return;
    m_page = page;
    Q_EMIT pageChanged();
}

void PrizeCarousel::MoveToPage(int page)
{
    if (m_shown.isEmpty())
        return;
    setPage(std::clamp(page, 0, m_maxPage));
    m_ShowElapsedTime = 0;
}

void PrizeCarousel::onPageChanged(int page)
{
    if (page < 0 || page > m_maxPage)
        return;
    // A swipe restarts the wait from its page.
    m_ShowElapsedTime = 0;
    setPage(page);
}

void PrizeCarousel::onFrame()
{
    if (!m_BeginUpdate || m_shown.isEmpty())
        return;
    // One is added because qFuzzyCompare() is relative and unreliable at zero, which both sizes
    // can be.
    if (!qFuzzyCompare(width() + 1, rectTransFormWidth + 1)
        || !qFuzzyCompare(m_pictureHeight + 1, m_builtPictureHeight + 1)) {
        rectTransFormWidth = width();
        // Lowered first so that the following frames do not restart the build while it waits.
        m_BeginUpdate = false;
        ShowAdBanner(false);
        return;
    }
    m_ShowElapsedTime += FrameDriver::instance().deltaTime();
    if (m_ShowElapsedTime >= NEXT_EVENT_SHOW_TIME) {
        m_ShowElapsedTime = 0;
        // Wraps after the last page: page 2 of 3 gives (2 + 1) % 3 = 0.
        m_CurrentIndex = (m_page + 1) % int(m_shown.size());
        setPage(m_CurrentIndex);
    }
}

void PrizeCarousel::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    // Shown again while built: rebuilt for the width it has now.
    if (change == ItemVisibleHasChanged && data.boolValue && m_BeginUpdate)
        ShowAdBanner(false);
}
