/*
 * Declares the QML item that owns the prize entries and the tile pool and acts as the element
 * source of its layout. A layout has to be set before a list is handed in, or the routine that
 * places the tiles stops early. QML follows the progress through listChanged, which comes once
 * when the entries are in and again when the tiles are placed.
 */
#pragma once
// The catalogue grid: the current list of entries behind the recycling layout, and the pool of
// tiles the placed rows use.
#include "catalogue/LoadReducedScrollLayout.h"
#include "catalogue/PrizeElement.h"
#include "catalogue/PrizeElementPool.h"
#include "frame/NavigationHooks.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

class PrizeList : public QQuickItem, public ILoadReducedScrollSource
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PrizeAdLoadReducedScrollLayout *m_Layout READ Layout WRITE SetLayout NOTIFY layoutChanged)
    Q_PROPERTY(QQuickItem *m_CoruselTransform MEMBER m_CoruselTransform)
    Q_PROPERTY(int prizeCount READ PrizeCount NOTIFY listChanged)
    Q_PROPERTY(bool isInitialize READ IsInitialize NOTIFY listChanged)
    Q_PROPERTY(int liveTileCount READ LiveTileCount NOTIFY listChanged)
public:
    explicit PrizeList(QQuickItem *parent = nullptr);
    ~PrizeList() override;

    void InitializeList(const QList<PrizesResultData> &prizeList);
    int PrizeCount() const { return int(m_PrizeList.size()); }
    bool IsInitialize() const { return m_IsInitialize; }
    bool IsLoadingElements() const;
    void HideChildren();
    void UpdateLayoutByChangeOrientation(DeviceOrientation deviceOrientation);
    void SetPrizeContentHeight(qreal height);

    PrizeAdLoadReducedScrollLayout *Layout() const { return m_Layout; }
    void SetLayout(PrizeAdLoadReducedScrollLayout *layout);
    // Null until the first list has reached the pool step of DoInitializeList.
    PrizeElementPool *Pool() const { return m_ElementPool.get(); }
    // Tiles that exist (each a live visual item), placed or parked.
    int LiveTileCount() const { return m_ElementPool ? m_ElementPool->Size() : 0; }
    // The pointer is borrowed: InitializeList drops the list's share of every entry, so don't keep
    // it across a new list.
    const PrizeEntry *EntryAt(int index) const { return index >= 0 && index < PrizeCount() ? m_PrizeList[size_t(index)].get() : nullptr; }

    // ILoadReducedScrollSource
    int ElementCount() const override { return PrizeCount(); }
    LoadReducedScrollElement *AcquireElement(int index) override;
    void ReleaseElement(int index, LoadReducedScrollElement *element) override;

    // True while the user scrolls (and 0.05 s after the last move): tiles ignore taps.
    static bool IsScroll;
    static double activeTime;

    // Upper bound for the elements asked for at the first layout; a list of 3 asks for 3.
    static constexpr int kInitializeCreateCount = 8;

Q_SIGNALS:
    void layoutChanged();
    void listChanged();

protected:
    void componentComplete() override;

private:
    static Routine<> DoInitializeList(QPointer<PrizeList> self, QList<PrizesResultData> prizeList);
    void OnFrame();

    // Not owned. The pointer turns null when the layout is destroyed, which is why its users test
    // it first.
    QPointer<PrizeAdLoadReducedScrollLayout> m_Layout;
    QPointer<QQuickItem> m_CoruselTransform;
    std::unique_ptr<PrizeElementPool> m_ElementPool;
    std::vector<std::shared_ptr<PrizeEntry>> m_PrizeList;
    int initializeCreateCount = kInitializeCreateCount;
    // False from the moment HideChildren runs until the layout reports that it is done.
    bool m_IsInitialize = false;
    // Number of the latest InitializeList call, compared by running routines to see whether they
    // are outdated.
    int m_initGeneration = 0;
    int m_frameCallback = 0;
    QMetaObject::Connection m_scrolled;
};
