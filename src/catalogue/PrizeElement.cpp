/*
 * Loads and shows the content of one reusable catalogue tile. Bind ties the tile to a shared
 * PrizeEntry; OnActiveElement then shows what the entry already holds or starts DoUpdateElements,
 * a coroutine that sets the texts, waits for one of the shared load slots and gets overlay, badge
 * and picture in turn. Results go to the entry first, and to the tile only while Owns still
 * matches the entry and generation the load began with. Bind therefore has to come before
 * OnActiveElement, which shows nothing on an unbound tile.
 */
#include "catalogue/PrizeElement.h"

#include "api/ImageDownloader.h"
#include "api/ImageProvider.h"
#include "api/NetworkManager.h"
#include "catalogue/PrizeList.h"
#include "catalogue/SelectPrizeData.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "sound/SoundManager.h"
#include "text/RichText.h"

#include <QFile>
#include <QRegularExpression>

// Slots in use now. LoadSlot raises and lowers it, and DoUpdateElements compares it with the limit
// before taking a slot.
int PrizeElement::LoadingElementCount = 0;
// Loads that reached their end since InitializeElementCount last zeroed it, including those whose
// tile was parked during the picture fetch.
int PrizeElement::PrizeElementCount = 0;
int PrizeElement::s_LimitLoadingElementCount = 3;

RoutineCondition &PrizeElement::LoadsChanged()
{
    static RoutineCondition changed;
    return changed;
}

namespace {
// Holds one load slot for as long as it lives: a load stopped with its owner gives it back.
class LoadSlot
{
public:
    LoadSlot() { ++PrizeElement::LoadingElementCount; }
    LoadSlot(const LoadSlot &) = delete;
    LoadSlot &operator=(const LoadSlot &) = delete;
    ~LoadSlot() { release(); }
    // Can run twice for one slot, early from DoUpdateElements and again from the destructor;
    // m_held keeps the count from dropping by two.
    void release()
    {
        if (m_held) {
            --PrizeElement::LoadingElementCount;
            PrizeElement::LoadsChanged().notifyAll(); // a tile waiting for a slot goes on now
        }
        m_held = false;
    }

private:
    bool m_held = true;
};

// Counts a running load on its tile while it lives.
class RunningLoad
{
public:
    explicit RunningLoad(QPointer<PrizeElement> tile, int *counter) : m_tile(std::move(tile)), m_counter(counter) { ++*m_counter; }
    RunningLoad(const RunningLoad &) = delete;
    RunningLoad &operator=(const RunningLoad &) = delete;
    ~RunningLoad()
    {
        // The counter is a member of the tile, so it may be touched only while the QPointer still
        // finds the tile alive.
        if (m_tile)
            --*m_counter;
    }

private:
    QPointer<PrizeElement> m_tile;
    int *m_counter;
};

RoutineOwner &loadOwner()
{
    // Loads are not tied to the tile being shown: the network manager runs them.
    return NetworkManager::Instance()->Routines();
}
}

PrizeElement::PrizeElement(QQuickItem *parent) : LoadReducedScrollElement(parent)
{
    setVisible(false);
}

PrizeElement::~PrizeElement() = default;

QString PrizeElement::PointTextFor(const PrizesResultData &data)
{
    // With 150 points, {0} becomes 150 and {1} the unit text from the table; the colour and size
    // tags are converted last, over the filled text.
    QString text = PlayPointFormat;
    text.replace(QStringLiteral("{0}"), QString::number(data.prize_play_point));
    text.replace(QStringLiteral("{1}"), UiText::Get(QStringLiteral("icp")));
    return ToQtRichText(text);
}

QString PrizeElement::BoothNumberFor(const PrizesResultData &data)
{
    return UiText::Get(QStringLiteral("st")).replace(QStringLiteral("{0}"), data.BoothLabel());
}

QUrl PrizeElement::StateSourceFor(const QString &status)
{
    // The state comes from the server: only a plain name picks a picture of our own.
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9_]{1,32}$"));
    // One to 32 lowercase letters, digits or underscores pass; "mente" does, while an empty status
    // or "Mente" gives an empty URL and so no overlay.
    if (!plain.match(status).hasMatch())
        return {};
    const QString path = QStringLiteral("/Catchova/Images/Common/prize_ol_") + status + QStringLiteral(".gif");
    // The same resource has two spellings: ":/..." for QFile and "qrc:/..." for the URL handed to
    // QML.
    if (!QFile::exists(QLatin1Char(':') + path))
        return {};
    return QUrl(QStringLiteral("qrc") + QLatin1Char(':') + path);
}

void PrizeElement::Bind(std::shared_ptr<PrizeEntry> entry)
{
    m_entry = std::move(entry);
    // A new generation makes Owns fail for loads started earlier, even when the tile gets the same
    // entry back.
    ++m_generation;
    if (m_entry)
        m_PrizeData = m_entry->data;
}

void PrizeElement::Unbind()
{
    // A load at level 1 or less stops at its next check; at level 2 the picture finishes for
    // the entry, not for this tile.
    m_entry.reset();
    ++m_generation;
    // Also turns taps off, since onTapped needs isLoading, until SetTexts runs again.
    isLoading = false;
    isLoadData = false;
}

void PrizeElement::SetData(const PrizesResultData &data)
{
    m_PrizeData = data;
}

void PrizeElement::OnActiveElement()
{
    LoadReducedScrollElement::OnActiveElement();
    if (!m_entry)
        return;
    // A finished entry is shown without a new load. ReloadImage then returns at once if the
    // picture is there, so it fetches again only when the earlier fetch gave no image.
    if (m_entry->isLoadData) {
        ShowLoaded(*m_entry);
        ReloadImage();
    } else {
        UpdateElements(m_entry->data);
    }
}

void PrizeElement::ClearPictures()
{
    m_pictureSource = QUrl();
    m_stateSource = QUrl();
    m_badgeSource = QUrl();
    m_badgeAnimated = false;
    isLoadImage = false;
    Q_EMIT picturesChanged();
}

void PrizeElement::SetTexts(const PrizesResultData &data)
{
    m_PrizeData = data;
    m_pointText = PointTextFor(data);
    m_boothType = data.booth_type_name;
    m_boothNumber = BoothNumberFor(data);
    m_ticketShown = data.prize_play_ticket > 0;
    m_ticketText = m_ticketShown ? QString::number(data.prize_play_ticket) : QString();
    // Despite its name this means that the texts are set: it feeds textsShown and lets onTapped
    // act.
    isLoading = true;
    Q_EMIT textsChanged();
}

void PrizeElement::ShowLoaded(const PrizeEntry &entry)
{
    SetTexts(entry.data);
    m_stateSource = entry.stateSource;
    m_badgeSource = entry.badgeSource;
    m_badgeAnimated = entry.badgeAnimated;
    m_pictureSource = entry.isLoadImage ? ImageProvider::SourceFor(entry.data.prize_image_path) : QUrl();
    isLoadImage = entry.isLoadImage;
    isLoadData = true;
    m_LoadingLevel = 3;
    Q_EMIT picturesChanged();
}

void PrizeElement::ElementsSetActive(bool value)
{
    const QList<QQuickItem *> children = childItems();
    for (QQuickItem *c : children)
        c->setVisible(value);
}

void PrizeElement::UpdateElements(const PrizesResultData &data)
{
    // A tile used without the list gets an entry of its own, so that the load has somewhere to
    // keep its results.
    if (!m_entry)
        Bind(std::make_shared<PrizeEntry>(PrizeEntry{data, false, false, {}, {}, false}));
    // An earlier load of this tile is still running, so its pictures are taken down before the new
    // load starts.
    if (m_runningLoads > 0)
        ClearPictures();
    m_entry->data = data;
    loadOwner().start(DoUpdateElements(this, m_entry, m_generation));
}

void PrizeElement::ReloadImage()
{
    // Reloads only for a finished entry without a picture, and one at a time per tile.
    if (!m_entry || isLoadImage || !isLoadData || isLoadingImage)
        return;
    loadOwner().start(DoReloadImage(this, m_entry, m_generation));
}

// Moves m_LoadingLevel from 0 to 3: 1 when the texts are set, 2 after overlay and badge, 3 when
// all is done. The tile must be alive at the start, as self is used unchecked up to the first
// co_await; after each wait it has to be tested again.
Routine<> PrizeElement::DoUpdateElements(QPointer<PrizeElement> self, std::shared_ptr<PrizeEntry> entry, int generation)
{
    RunningLoad running(self, &self->m_runningLoads);
    const auto owned = [&] { return self && self->Owns(entry, generation); };
    self->m_LoadingLevel = 0;
    self->isLoading = self->isLoadData = self->isLoadImage = false;
    entry->isLoadData = entry->isLoadImage = false;
    Q_EMIT self->textsChanged();
    Q_EMIT self->picturesChanged();
    co_await nextFrame();
    if (!owned())
        co_return; // parked before its texts were set

    self->SetTexts(entry->data);
    self->m_LoadingLevel = 1;
    // Being parked also ends the wait, otherwise a stopped load would stay queued for a slot it no
    // longer needs. With a limit of 3, a fourth load waits until the count falls to 2.
    const auto slotFreeOrStopped = [self, entry, generation] {
        return LoadingElementCount < s_LimitLoadingElementCount || !self || !self->Owns(entry, generation);
    };
    co_await waitUntil(slotFreeOrStopped, LoadsChanged());
    if (!owned())
        co_return; // parked while waiting: no slot was taken

    // Nothing suspends between the end of the wait and this line, so no other routine on this
    // thread can take the slot in between. Each later co_return gives it back through the
    // destructor.
    LoadSlot slot;
    const QString status = entry->data.booth_play_status;
    const QString badge = entry->data.prize_badge;
    self->m_stateSource = QUrl();
    self->m_badgeSource = QUrl();
    Q_EMIT self->picturesChanged();
    co_await nextFrame();
    if (!owned())
        co_return;
    if (!status.isEmpty()) {
        entry->stateSource = StateSourceFor(status);
        self->m_stateSource = entry->stateSource;
        Q_EMIT self->picturesChanged();
    }
    if (!badge.isEmpty()) {
        // The optional tells "not answered yet" from "answered without an image", and shared
        // ownership lets the callback write to it even if this routine is gone.
        auto picture = std::make_shared<std::optional<DownloadedPicture>>();
        const RoutineCondition arrived;
        ImageDownloader::Instance()->DownloadPicture(badge, [picture, arrived](const DownloadedPicture &p) {
            *picture = p;
            arrived.notifyAll();
        });
        const auto badgeDone = [picture] { return picture->has_value(); };
        co_await waitUntil(badgeDone, arrived);
        const DownloadedPicture &p = **picture;
        if (!p.image.isNull()) {
            // An animated badge plays from its downloaded file; without a file it falls back to
            // the still picture from the image provider.
            entry->badgeAnimated = p.animated && !p.file.isEmpty();
            entry->badgeSource = entry->badgeAnimated ? QUrl::fromLocalFile(p.file) : ImageProvider::SourceFor(badge);
        }
        if (owned()) {
            self->m_badgeSource = entry->badgeSource;
            self->m_badgeAnimated = entry->badgeAnimated;
            Q_EMIT self->picturesChanged();
        }
    }
    if (self && self->Owns(entry, generation))
        self->m_LoadingLevel = 2;
    // Last point where parking stops the load. The entry keeps isLoadData false, so the next
    // placement starts over.
    if (!owned())
        co_return;

    const auto fetch = ImageDownloader::Instance()->Fetch(entry->data.prize_image_path);
    const auto fetched = [fetch] { return fetch->done; };
    co_await waitUntil(fetched, fetch->finished);
    // Written even if the tile was parked or destroyed meanwhile; the entry is held by this
    // routine.
    entry->isLoadImage = !fetch->image.isNull();
    if (owned()) {
        self->isLoadImage = entry->isLoadImage;
        self->m_pictureSource = entry->isLoadImage ? ImageProvider::SourceFor(entry->data.prize_image_path) : QUrl();
        Q_EMIT self->picturesChanged();
    }
    co_await nextFrame();
    // Set even when the picture failed, which is what sends the next OnActiveElement to
    // ReloadImage instead of a full load.
    entry->isLoadData = true;
    ++PrizeElementCount;
    slot.release(); // also tells those waiting for every tile
    if (owned()) {
        self->m_LoadingLevel = 3;
        self->isLoadData = true;
        Q_EMIT self->picturesChanged();
    }
}

Routine<> PrizeElement::DoReloadImage(QPointer<PrizeElement> self, std::shared_ptr<PrizeEntry> entry, int generation)
{
    RunningLoad running(self, &self->m_runningLoads);
    self->isLoadingImage = true;
    const auto fetch = ImageDownloader::Instance()->Fetch(entry->data.prize_image_path);
    const auto fetched = [fetch] { return fetch->done; };
    co_await waitUntil(fetched, fetch->finished);
    entry->isLoadImage = !fetch->image.isNull();
    if (!self)
        co_return;
    // Cleared before the ownership test, because a tile bound to another entry by now would
    // otherwise refuse every later ReloadImage.
    self->isLoadingImage = false;
    if (self->Owns(entry, generation)) {
        self->isLoadImage = entry->isLoadImage;
        self->m_pictureSource = entry->isLoadImage ? ImageProvider::SourceFor(entry->data.prize_image_path) : QUrl();
        Q_EMIT self->picturesChanged();
    }
}

void PrizeElement::onTapped()
{
    SceneManager *sm = SceneManager::Instance();
    // Ignores the tap while the list is scrolling, a scene change is running or the texts are not
    // set.
    if (PrizeList::IsScroll || sm->IsTransition() || !isLoading)
        return;
    // The choice is stored before the transition is asked for, so the next scene can find it.
    SelectPrizeData::Instance().PrizeData = m_PrizeData;
    SoundManager::Instance()->StopAll();
    if (IBusyIndicator *indicator = sm->Indicator())
        indicator->Show(false);
    sm->Transition(QStringLiteral("SceneGame"));
}
