/*
 * Holds the catalogue's entries and lends pooled tiles to the layout that places them.
 * InitializeList starts a coroutine that parks the old tiles, rebuilds the entries, creates the
 * pool on first use and makes this list the layout's source; the layout then gets tiles through
 * AcquireElement and hands them back through ReleaseElement. Each wait in that coroutine is
 * followed by a check that no newer list has taken over. The static scroll flag kept here is what
 * makes tiles ignore taps during scrolling.
 */
#include "catalogue/PrizeList.h"

#include "api/ImageProvider.h"
#include "frame/FrameDriver.h"
#include "frame/SceneManager.h"

#include <QQmlEngine>

#include <algorithm>

bool PrizeList::IsScroll = false;
// Time left until IsScroll falls back to false; SetLayout's scroll handler refills it and OnFrame
// counts it down.
double PrizeList::activeTime = 0;

namespace {
// Tiles made before the first list is placed; the pool grows to what the window needs.
constexpr int kFirstPoolSize = 20;

// Laying out runs on the scene manager, so that it goes on across a screen change.
RoutineOwner &listRoutines()
{
    return SceneManager::Instance()->Routines();
}
}

PrizeList::PrizeList(QQuickItem *parent) : QQuickItem(parent)
{
    m_frameCallback = FrameDriver::instance().addFrameCallback([this] { OnFrame(); });
}

PrizeList::~PrizeList()
{
    // The callback captures this, so it must be gone before the object is.
    FrameDriver::instance().removeFrameCallback(m_frameCallback);
    if (m_Layout)
        m_Layout->InitializeElementsSource(nullptr, {}, 0, false);
}

void PrizeList::componentComplete()
{
    QQuickItem::componentComplete();
    // The tiles' pictures come from the downloader's caches through the image provider.
    if (QQmlEngine *engine = qmlEngine(this))
        ImageProvider::Install(engine);
}

void PrizeList::SetLayout(PrizeAdLoadReducedScrollLayout *layout)
{
    if (m_Layout == layout)
        return;
    // Without this the previous layout would go on raising the scroll flag.
    disconnect(m_scrolled);
    m_Layout = layout;
    if (layout)
        m_scrolled = connect(layout, &LoadReducedScrollLayout::scrolled, this, [] {
            IsScroll = true;
            activeTime = 0.05;
        });
    Q_EMIT layoutChanged();
}

void PrizeList::OnFrame()
{
    if (activeTime > 0) {
        // Every scroll signal refills 0.05, so the flag drops only after scrolling pauses. With
        // frames of 0.016 the rest goes 0.034, 0.018, 0.002, then below zero, and the fourth frame
        // clears it.
        activeTime -= FrameDriver::instance().deltaTime();
        if (activeTime <= 0)
            IsScroll = false;
    }
}

void PrizeList::InitializeList(const QList<PrizesResultData> &prizeList)
{
    // Raised before the routine starts, which reads it as its own number; a routine still waiting
    // from an earlier call then finds itself stale.
    ++m_initGeneration;
    listRoutines().start(DoInitializeList(this, prizeList));
}

Routine<> PrizeList::DoInitializeList(QPointer<PrizeList> self, QList<PrizesResultData> prizeList)
{
    const int generation = self->m_initGeneration;
    // A newer list replaces this one while it is being laid out.
    const auto stale = [&] { return !self || !self->m_Layout || self->m_initGeneration != generation; };
    self->m_IsInitialize = false;
    // Tiles of the old list give their entries back before the entries change.
    self->HideChildren();
    // A load still running for an old entry holds its own reference, so clearing the list does not
    // pull the entry away from it.
    self->m_PrizeList.clear();
    self->m_PrizeList.reserve(size_t(prizeList.size()));
    for (const PrizesResultData &d : prizeList)
        self->m_PrizeList.push_back(std::make_shared<PrizeEntry>(PrizeEntry{d, false, false, {}, {}, false}));
    Q_EMIT self->listChanged();
    co_await nextFrame();
    if (stale())
        co_return;

    if (!self->m_ElementPool) {
        QQuickItem *parking = self->m_Layout->GetElementsPool();
        // Seven prizes make seven tiles, fifty make twenty; AcquireElement gets further ones
        // through TakeFree.
        self->m_ElementPool = std::make_unique<PrizeElementPool>(parking, std::min(int(prizeList.size()), kFirstPoolSize));
        // A destroyed list also ends the wait; the stale check after it then leaves.
        const auto poolReady = [self] { return !self || !self->m_ElementPool || self->m_ElementPool->IsInitList(); };
        co_await waitUntil(poolReady);
        if (stale())
            co_return;
    }

    self->m_Layout->ScrollToStart();
    // Frames have passed since the first call, so tiles are parked once more before the count
    // restarts and the layout gets its source.
    self->HideChildren();
    PrizeElement::InitializeElementCount();
    self->initializeCreateCount = std::min(kInitializeCreateCount, self->PrizeCount());
    SceneBase *current = SceneManager::Instance()->CurrentScene();
    // True only when the current scene is SceneSplash; with no current scene it is false.
    const bool useCroutine = current && current->Name() == QStringLiteral("SceneSplash");
    self->m_Layout->InitializeElementsSource(self, self->m_ElementPool->TemplateSize(), self->initializeCreateCount, useCroutine);
    QPointer<PrizeAdLoadReducedScrollLayout> layout = self->m_Layout;
    // Watches the layout through its own QPointer, so the wait ends when the layout is destroyed,
    // even if the list went first.
    const auto laidOut = [layout] { return !layout || layout->IsInitialize(); };
    co_await waitUntil(laidOut);
    if (stale())
        co_return;
    self->m_IsInitialize = true;
    Q_EMIT self->listChanged();
}

LoadReducedScrollElement *PrizeList::AcquireElement(int index)
{
    if (!m_ElementPool || index < 0 || index >= PrizeCount())
        return nullptr;
    PrizeElement *tile = m_ElementPool->TakeFree();
    if (!tile)
        return nullptr;
    // Binding is what marks the tile as taken, since TakeFree looks for tiles without an entry.
    tile->Bind(m_PrizeList[size_t(index)]);
    return tile;
}

void PrizeList::ReleaseElement(int, LoadReducedScrollElement *element)
{
    // The index is not needed: the tile knows its entry, and unbinding makes it free for the next
    // AcquireElement.
    if (auto *tile = qobject_cast<PrizeElement *>(element))
        tile->Unbind();
}

bool PrizeList::IsLoadingElements() const
{
    if (!m_ElementPool)
        return false;
    const QList<PrizeElement *> &tiles = m_ElementPool->Elements();
    // A parked tile may still be finishing a picture for its entry; it is unbound, so it does not
    // count here.
    return std::any_of(tiles.begin(), tiles.end(), [](PrizeElement *t) { return t->IsBound() && t->HasRunningLoad(); });
}

void PrizeList::HideChildren()
{
    // Cleared first, so that an orientation change before the next layout sets the column count
    // but resets no elements.
    m_IsInitialize = false;
    if (m_Layout)
        m_Layout->RemoveAllElements();
    if (!m_ElementPool)
        return;
    // Covers the whole pool, not just placed tiles; for one already free, Unbind merely raises the
    // generation again.
    for (PrizeElement *tile : m_ElementPool->Elements()) {
        tile->setVisible(false);
        tile->Unbind();
    }
}

void PrizeList::UpdateLayoutByChangeOrientation(DeviceOrientation deviceOrientation)
{
    Q_UNUSED(deviceOrientation);
    if (!m_Layout)
        return;
    // The orientation is read from the scene manager, not from the argument.
    m_Layout->SetColumnCount(SceneManager::Instance()->IsLandscape() ? 4 : 2);
    if (m_IsInitialize) {
        m_Layout->SettingContentSize();
        m_Layout->ResetElements(kInitializeCreateCount);
        // The tiles now stand below the carousel's current height: no later shift for it.
        m_Layout->SyncPaddingTop();
    }
}

void PrizeList::SetPrizeContentHeight(qreal height)
{
    if (m_Layout)
        m_Layout->SetMinContentSize(height);
}
