#pragma once
// The event banners above the catalogue grid: one page per banner whose picture arrived, in
// server order, advancing by itself every 4 seconds of game time. The template pages with a
// snapping list view (pages `pageSize` wide, the neighbours peeking in) and reports the user's
// swipes through onPageChanged; this item keeps the data, the build and the timer.
#include "api/records/CatalogueRecords.h"
#include "frame/Routine.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

struct ImageFetch;

class PrizeCarousel : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList banners READ banners NOTIFY built)
    Q_PROPERTY(int page READ page NOTIFY pageChanged)
    Q_PROPERTY(int maxPage READ maxPage NOTIFY built)
    Q_PROPERTY(qreal pageSize READ pageSize NOTIFY built)
    Q_PROPERTY(bool isBeginUpdate READ IsBeginUpate NOTIFY built)
    // The height a banner's picture gets: a page is never wider than the picture at that height
    // (plus its side gaps), so a short carousel shows whole banners side by side, not cut ones.
    Q_PROPERTY(qreal pictureHeight MEMBER m_pictureHeight)
public:
    static constexpr double NEXT_EVENT_SHOW_TIME = 4.0;
    // The page is the view's width less this: the neighbours show at the sides.
    static constexpr qreal kPeek = 96;
    // The gap at each side of a banner's picture in its page.
    static constexpr qreal kPageGap = 12;

    struct EventAdBanner {
        QString EventPath;
        QImage EventSprite;
        QString ImageUrl;
        bool Downloaded = false;
        std::shared_ptr<const ImageFetch> fetch;
    };

    explicit PrizeCarousel(QQuickItem *parent = nullptr);
    ~PrizeCarousel() override;

    // New banners: their pictures start downloading at once, all in parallel.
    void SetupEventData(const QList<EventResultData> &eventData);
    // Keeps the banners; only marks the carousel as not built.
    void SetupEventData();
    // Builds once every download has ended; `loadFlag` also disposes of the old pictures.
    void ShowAdBanner(bool loadFlag);

    bool IsBeginUpate() const { return m_BeginUpdate; }
    int page() const { return m_page; }
    int maxPage() const { return m_maxPage; }
    qreal pageSize() const { return m_pageSize; }
    int EventCount() const { return int(m_shown.size()); }
    QVariantList banners() const;
    double ShowElapsedTime() const { return m_ShowElapsedTime; }
    // Moves to a page as a swipe would.
    void MoveToPage(int page);

public Q_SLOTS:
    // The view's current page changed (a swipe or the automatic advance).
    void onPageChanged(int page);

Q_SIGNALS:
    // Nothing to show: no banners, or none whose picture arrived.
    void OnDontShowCarousel();
    void built();
    void pageChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    Routine<> DoShow(bool loadFlag);
    void onFrame();
    void setPage(int page);

    QList<EventAdBanner> m_EventData;
    bool m_hasData = false;
    // What the pages show: the banners with a picture.
    QList<EventAdBanner> m_shown;
    int m_CurrentIndex = 0;
    double m_ShowElapsedTime = 0;
    bool m_BeginUpdate = false;
    qreal rectTransFormWidth = 0;
    int eventCount = 0;
    int m_page = 0;
    int m_maxPage = 0;
    qreal m_pageSize = 0;
    qreal m_pictureHeight = 0;
    qreal m_builtPictureHeight = 0;
    int m_frameCallback = -1;
    RoutineOwner m_build;
};
