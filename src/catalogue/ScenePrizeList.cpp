/*
 * Runs the catalogue screen: it loads prize lists for tabs, searches, refreshes and the first
 * entry, and arranges the notice picture, event carousel and bonus dialogs around them. Requests
 * described by a PrizeSearchData pass through CreatePrizeListWithPrizeSearchData, while tabs and
 * menu entries call CreatePrizeList directly; both paths meet in DoCreatePrizeList, which fills
 * the tiles and reports to the search bar. The coroutines cooperate through shared flags:
 * m_isListLoaded means that a list load has ended, with or without a new list, and m_isLoadCorusel
 * that the carousel question is settled. A flag must be lowered before the work starts, because
 * waiting routines test it right afterwards.
 */
#include "catalogue/ScenePrizeList.h"

#include "analytics/FirebaseAnalyticsUtil.h"
#include "analytics/ReproUtil.h"
#include "api/ImageDownloader.h"
#include "api/ImageProvider.h"
#include "api/NetworkManager.h"
#include "catalogue/PrizesResultParser.h"
#include "dialogs/DialogManager.h"
#include "dialogs/Indicator.h"
#include "dialogs/MultiButtonDialog.h"
#include "frame/DF.h"
#include "frame/DfSound.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "platform/links/LinkIntent.h"
#include "sound/SoundManager.h"
#include "storage/Preferences.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcPrizeList, "catchova.prizelist")

QString text(const char *key)
{
    return UiText::Get(QString::fromLatin1(key));
}

// Gives an empty name when there is no current scene, so the comparisons with scene names below
// fail instead of reading through a null pointer.
QString currentSceneName()
{
    SceneBase *s = SceneManager::Instance()->CurrentScene();
    return s ? s->Name() : QString();
}

void sendRepro(ReproUtil::Repro_Event event)
{
    ReproUtil::SendEvent(event);
}

void logTagSearchEvent(const QString &tagType, int id)
{
    FirebaseAnalyticsUtil::logTagSearchEvent(tagType, id);
}

void logTextSearchEvent(const QString &keyword)
{
    FirebaseAnalyticsUtil::logTextSearchEvent(keyword);
}
}

ScenePrizeList::ScenePrizeList(QQuickItem *parent) : SceneBase(parent) {}

ScenePrizeList::~ScenePrizeList() = default;

// Connects the search bar to this screen. The bar keeps the callback for as long as it likes, so
// the callback holds a QPointer and does nothing once the screen is gone.
void ScenePrizeList::SetPrizeTextSearch(PrizesTextSearch *search)
{
    if (search == m_PrizeTextSearch)
        return;
    m_PrizeTextSearch = search;
    if (search) {
        QPointer<ScenePrizeList> self(this);
        search->OnSearchAction = [self](const PrizeSearchData &data) {
            if (self)
                self->Routines().start(self->DoPrizeUpateOnSearch(data));
        };
    }
}

// The old carousel is disconnected first; otherwise its OnDontShowCarousel could still collapse
// the area that now belongs to the new one.
void ScenePrizeList::SetAdBanner(PrizeCarousel *carousel)
{
    if (carousel == m_AdBanner)
        return;
    if (m_AdBanner)
        disconnect(m_AdBanner, nullptr, this, nullptr);
    m_AdBanner = carousel;
    if (carousel)
        connect(carousel, &PrizeCarousel::OnDontShowCarousel, this, &ScenePrizeList::OnDontShowCarousel);
}

QString ScenePrizeList::AllText() const { return text("all"); }
QString ScenePrizeList::CategoryText() const { return text("prize_search_01"); }
QString ScenePrizeList::PlayTypeText() const { return text("prize_search_02"); }

QVariantList ScenePrizeList::MenuEntries() const
{
    QVariantList list;
    for (const MenuEntry &e : m_menu)
        list.append(QVariantMap{{QStringLiteral("id"), e.id}, {QStringLiteral("caption"), e.caption},
                                {QStringLiteral("selected"), e.id == m_menuSelected}});
    return list;
}

// Renews the captions after a change of texts. Just the first menu entry comes from the text
// table; the others carry names from the server and stay as they were loaded. The tab gets the
// whole menu again because its buttons hold captions of their own.
void ScenePrizeList::InitializeText()
{
    if (m_CurrentSearchType == Category && !m_menu.isEmpty())
        m_menu.first().caption = text("prize_search_03");
    else if (m_CurrentSearchType == PlayType && !m_menu.isEmpty())
        m_menu.first().caption = text("prize_search_04");
    if (PrizesSearchType *tab = Tab(m_CurrentSearchType); tab && !m_menu.isEmpty()) {
        QList<PrizesSearchType::CaptionAndId> captions;
        for (const MenuEntry &e : m_menu)
            captions.append({e.caption, e.id});
        tab->UpdateButtons(captions, m_menuSelected);
    }
    Q_EMIT textsChanged();
    Q_EMIT tabsChanged();
    if (m_PrizeTextSearch)
        m_PrizeTextSearch->UpdateText();
    FooterInitialize();
}

// --- indicator -----------------------------------------------------------------------------

bool ScenePrizeList::IsShownOrComing() const
{
    // While a transition brings another screen in, this one is on its way out.
    const SceneManager *sm = SceneManager::Instance();
    return sm->NextScene() ? sm->NextScene() == this : sm->CurrentScene() == this;
}

void ScenePrizeList::ShowIndicator(bool transparent)
{
    // Loads that go on after the user left (the first entry's banners, say) are not what the
    // screen in front waits for: a spinner there would only swallow its taps.
    if (!IsShownOrComing())
        return;
    if (IBusyIndicator *i = SceneManager::Instance()->Indicator())
        i->Show(transparent);
}

// Unlike ShowIndicator, this does not ask whether the screen is in front: a spinner raised here
// must still go away after the user has moved on.
void ScenePrizeList::HideIndicator()
{
    if (IBusyIndicator *i = SceneManager::Instance()->Indicator())
        i->Hide();
}

// The lock exists on the concrete Indicator, not on the interface. With no indicator, or another
// implementation, the cast gives null, the call does nothing and IndicatorLocked answers false.
void ScenePrizeList::SetIndicatorLock(bool locked)
{
    if (auto *i = dynamic_cast<Indicator *>(SceneManager::Instance()->Indicator()))
        i->IsLock = locked;
}

bool ScenePrizeList::IndicatorLocked() const
{
    auto *i = dynamic_cast<Indicator *>(SceneManager::Instance()->Indicator());
    return i && i->IsLock;
}

// Uses the footer item when there is one and the static hook otherwise; with neither set it does
// nothing.
void ScenePrizeList::FooterInitialize()
{
    if (m_Footer)
        m_Footer->Initialize(false);
    else if (s_FooterInitialize)
        s_FooterInitialize();
}

void ScenePrizeList::SetUpChrome()
{
    if (!m_SideMenu)
        return;
    m_SideMenu->Deactivate();
    QPointer<ScenePrizeList> self(this);
    m_SideMenu->m_OnTextsChanged = [self] {
        if (self)
            self->InitializeText();
    };
}

// Coroutines poll m_isListLoaded to learn that a load has ended, so each path that lowers it needs
// a later call with true, also when the list could not be replaced.
void ScenePrizeList::SetListLoaded(bool loaded)
{
    m_isListLoaded = loaded;
    Q_EMIT listStateChanged();
}

// Collapses the area to height 0 as well as hiding it, since an invisible item keeps its height.
// Showing it restores m_CoruselHeight, the full height.
void ScenePrizeList::SetCarouselShown(bool shown)
{
    if (!m_CoruselTransform)
        return;
    m_CoruselTransform->setHeight(shown ? m_CoruselHeight : 0);
    m_CoruselTransform->setVisible(shown);
}

// --- lists ---------------------------------------------------------------------------------

void ScenePrizeList::CreatePrizeListWithPrizeSearchData(const PrizeSearchData &prizeData)
{
    // Stays empty for a search type without a request; the check after the switch then treats the
    // load as ended.
    std::optional<ApiCall<PrizesResult>> call;
    switch (prizeData.SearchType) {
    case PrizeSearchData::All:
        call = ApiCalls::Prizes();
        break;
    case PrizeSearchData::Category:
        call = ApiCalls::PrizesCategoryPrizes(prizeData.Id);
        logTagSearchEvent(QStringLiteral("Category"), prizeData.Id);
        break;
    case PrizeSearchData::PlayType:
        call = ApiCalls::PrizesPlayTypePrizes(prizeData.Id);
        logTagSearchEvent(QStringLiteral("PlayType"), prizeData.Id);
        break;
    case PrizeSearchData::Event:
        call = ApiCalls::PrizesEventPrizes(prizeData.Id);
        logTagSearchEvent(QStringLiteral("Event"), prizeData.Id);
        break;
    case PrizeSearchData::Popular:
        call = ApiCalls::PrizesPopularPrizes(prizeData.Id);
        logTagSearchEvent(QStringLiteral("Popular"), prizeData.Id);
        break;
    case PrizeSearchData::Text:
        call = ApiCalls::PrizesKeywordSearch(prizeData.Keyword);
        logTextSearchEvent(prizeData.Keyword);
        break;
    case PrizeSearchData::Other:
        break;
    }
    if (!call) {
        // A search that starts no request of its own ends at once, with the old list shown.
        m_lastLoadFailed = true;
        if (m_PrizeTextSearch)
            m_PrizeTextSearch->CancelSearch();
        // DoPrizeUpateOnSearch and DoUpdatePrizeElements lower the flag before they come here and
        // then wait for it; without this they would not resume.
        SetListLoaded(true);
        return;
    }
    CreatePrizeList(*call);
    // Stored on this path alone. Lists asked for by a tab or a menu entry leave the record as it
    // was, so a refresh repeats the last search and not the last menu choice.
    m_CurrentSearchData = prizeData;
    m_hasSearchData = true;
}

// Stops the load still running before starting the next, so a late answer to an older request
// cannot overwrite a newer list. The flag drops here, before the routine starts, so that a caller
// can wait on it straight after this returns.
void ScenePrizeList::CreatePrizeList(ApiCall<PrizesResult> call)
{
    m_listLoad.stopAll();
    SetListLoaded(false);
    m_listLoad.start(DoCreatePrizeList(std::move(call)));
}

// Takes the call by value because the routine outlives its caller: the copy lives in the coroutine
// frame, and the reference to its spec stays valid across the awaits. The first load after entry
// shows no spinner of its own; a pull to refresh shows the transparent one.
Routine<> ScenePrizeList::DoCreatePrizeList(ApiCall<PrizesResult> call)
{
    if (!m_isLoadInitialize)
        ShowIndicator(m_isUpdateUpdatePrizeElement);
    m_isLoadInitialize = false;
    // Lists can be long: the answer is read straight into records (ParsePrizesResult).
    const RequestSpec &spec = call.spec;
    const HttpOutcome out = co_await NetworkManager::Instance()->Request(spec.verb == HttpVerb::Post, spec.reportedType, spec.url,
                                                                        spec.body, spec.opts);
    if (out.dropped)
        co_return;
    // The record stays empty unless the status is a success, so the one check below covers a
    // failed request, an unreadable body and an answer without a list.
    ApiReply<PrizesResult> reply;
    reply.status = out.status;
    if (out.status == NetworkManager::RESPONSE_SUCCESS)
        reply.record = ParsePrizesResult(out.body);
    HideSearchElements();
    if (!reply.record || !reply.record->Result() || !reply.record->HasPrizeDataList()) {
        // No usable answer: the shown list stays and the screen leaves its loading state.
        qCInfo(lcPrizeList) << "list not replaced, status" << reply.status;
        m_lastLoadFailed = true;
        m_isUpdateUpdatePrizeElement = false;
        if (m_PrizeTextSearch)
            m_PrizeTextSearch->CancelSearch();
        // A locked indicator belongs to an outer routine, such as a search that goes on to load
        // the events; that routine hides it when it is done.
        if (!IndicatorLocked())
            HideIndicator();
        SetListLoaded(true);
        co_return;
    }
    m_lastLoadFailed = false;
    if (m_PrizeList) {
        m_PrizeList->InitializeList(reply.record->PrizeDataList());
        // The wait also ends when the list item is destroyed; a plain pointer would dangle here.
        QPointer<PrizeList> list = m_PrizeList;
        const auto laidOut = [list] { return !list || list->IsInitialize(); };
        co_await waitUntil(laidOut);
    }
    const int count = m_PrizeList ? m_PrizeList->PrizeCount() : 0;
    bool pictureRun = false;
    if (m_MaintenanceAnnounceImage) {
        // An empty whole catalogue counts as maintenance, while an empty search does so only if
        // maintenance was already known. Example: All gives 0 prizes, so the flag rises and the
        // picture is fetched; a keyword search with 0 fetches it again; one with 12 clears the
        // flag, and the block below removes the picture. A keyword search with 0 outside
        // maintenance leaves the notice alone.
        if (m_CurrentSearchData.SearchType == PrizeSearchData::All) {
            m_isMaintenance = count == 0;
            if (m_isMaintenance) {
                pictureRun = true;
                co_await DoGetNotPrizeImage();
            }
        } else if (m_isMaintenance) {
            if (count > 0) {
                m_isMaintenance = false;
            } else {
                pictureRun = true;
                co_await DoGetNotPrizeImage();
            }
        }
    }
    // Takes down a picture left from an earlier list and gives back the content height reserved
    // for it. Skipped after a picture run, because DoGetNotPrizeImage has just decided what is
    // shown.
    if (!pictureRun && m_isShowMaintenanceImage) {
        m_isShowMaintenanceImage = false;
        m_maintenanceSource = QUrl();
        if (m_PrizeList)
            m_PrizeList->SetPrizeContentHeight(0);
        Q_EMIT noticeChanged();
    }
    if (m_PrizeTextSearch)
        m_PrizeTextSearch->ShowSearchResult(m_CurrentSearchData, count);
    HideIndicator();
    m_isUpdateUpdatePrizeElement = false;
    // Raised last, so that routines waiting for the load resume with the tiles, the notice and the
    // search bar already up to date.
    SetListLoaded(true);
}

// Fetches the address of the notice picture, then the picture itself. The old picture is cleared
// first, so a failure at either step leaves none shown rather than an outdated one.
Routine<> ScenePrizeList::DoGetNotPrizeImage()
{
    const ApiReply<NotPrizeResult> reply = co_await NetworkManager::Instance()->Run(ApiCalls::NotPrize());
    m_isShowMaintenanceImage = false;
    m_maintenanceSource = QUrl();
    Q_EMIT noticeChanged();
    if (!reply.record || !reply.record->Result())
        co_return;
    const QString url = reply.record->Data();
    // The lambda holds its own copy of the fetch handle, so the result can still be read after the
    // wait.
    const auto fetch = ImageDownloader::Instance()->Fetch(url);
    const auto fetched = [fetch] { return fetch->done; };
    co_await waitUntil(fetched, fetch->finished);
    if (fetch->image.isNull())
        co_return;
    m_maintenanceSource = ImageProvider::SourceFor(url);
    m_isShowMaintenanceImage = true;
    if (m_PrizeList && m_MaintenanceAnnounceImage) {
        const QImage &image = fetch->image;
        // Height of the picture when scaled to the item's width: an item 600 wide with a 1200 x
        // 800 image gives 600 * 800 / 1200 = 400, and the list reserves 450 with the margin. The
        // lower bound of 1 guards the division.
        const qreal shown = m_MaintenanceAnnounceImage->width() * image.height() / std::max(1, image.width());
        m_PrizeList->SetPrizeContentHeight(shown + 50);
    }
    Q_EMIT noticeChanged();
}

// --- tabs ----------------------------------------------------------------------------------

PrizesSearchType *ScenePrizeList::Tab(SearchTypes type) const
{
    switch (type) {
    case All:
        return m_SearchAllType;
    case Category:
        return m_SearchCategoryType;
    case PlayType:
        return m_SearchPlayType;
    }
    return nullptr;
}

void ScenePrizeList::HideSearchElements()
{
    if (PrizesSearchType *tab = Tab(m_CurrentSearchType))
        tab->HideSearchElements();
}

// Makes a tab current and hands it its menu. The previous tab is told to let go only if it is a
// different one, and m_CurrentSearchType changes after that, since Tab() needs the old value to
// find it. This loads no list; the callers do that.
void ScenePrizeList::SelectTab(SearchTypes type, QList<MenuEntry> entries, int selectedId)
{
    if (PrizesSearchType *previous = Tab(m_CurrentSearchType); previous && m_CurrentSearchType != type)
        previous->OnOtherSelect();
    m_CurrentSearchType = type;
    m_menu = std::move(entries);
    m_menuSelected = selectedId;
    if (PrizesSearchType *tab = Tab(type)) {
        tab->OnSelectSearchButton(m_landscape);
        QList<PrizesSearchType::CaptionAndId> captions;
        for (const MenuEntry &e : m_menu)
            captions.append({e.caption, e.id});
        tab->UpdateButtons(captions, selectedId);
    }
    Q_EMIT tabsChanged();
}

void ScenePrizeList::onAllTab()
{
    if (SceneManager::Instance()->IsTransition())
        return;
    m_ClickSearchType = All;
    // A keyword or tag search stays under every tab; from one (a search without hits leaves
    // no other way) the All tab goes back to the whole catalogue.
    if (m_PrizeTextSearch && m_PrizeTextSearch->IsShowingSearch()) {
        if (m_CurrentSearchType != All) {
            sendRepro(ReproUtil::Repro_Event::TOP_SHOW_PLIZE_ALL);
            SelectTab(All, {}, 0);
        }
        m_PrizeTextSearch->ShowAllFromTab();
        return;
    }
    if (m_CurrentSearchType == All)
        return;
    ShowIndicator();
    // The stored "1" means that the carousel was last shown with events. The other tabs hide it
    // without clearing this value, so coming back to All can open the area at once while
    // DoShowEvent asks for the events again.
    if (Preferences::GetString(DF::PREFS_KEY_EVENTDIALOG) == QStringLiteral("1")) {
        SetCarouselShown(true);
        Routines().start(DoShowEvent());
    }
    CreatePrizeList(ApiCalls::Prizes());
    sendRepro(ReproUtil::Repro_Event::TOP_SHOW_PLIZE_ALL);
    SelectTab(All, {}, 0);
}

// Only starts the download of the categories. The tab becomes current in DownloadCategories once a
// usable answer is there, so until then m_CurrentSearchType still names the old tab.
void ScenePrizeList::onCategoryTab()
{
    if (SceneManager::Instance()->IsTransition())
        return;
    m_ClickSearchType = Category;
    if (m_CurrentSearchType == Category)
        return;
    ShowIndicator();
    SetCarouselShown(false);
    Routines().start(DownloadCategories());
}

// Works as onCategoryTab does, with DownloadPlayTypes making the tab current.
void ScenePrizeList::onPlayTypeTab()
{
    if (SceneManager::Instance()->IsTransition())
        return;
    m_ClickSearchType = PlayType;
    if (m_CurrentSearchType == PlayType)
        return;
    ShowIndicator();
    SetCarouselShown(false);
    Routines().start(DownloadPlayTypes());
}

// Builds the menu from the server's categories behind a fixed entry with id 0, selects the tab and
// loads the list of the chosen entry.
Routine<> ScenePrizeList::DownloadCategories()
{
    const ApiReply<CategoryResult> reply = co_await NetworkManager::Instance()->Run(ApiCalls::PrizesCategory(), {}, [](long) {});
    if (!reply.record || !reply.record->Result())
        co_return;
    QList<MenuEntry> entries{{0, text("prize_search_03")}};
    // The category picked last time is taken up again only if the server still lists it. With 7
    // remembered, the ids 3 and 7 give 7, while 3 and 5 leave 0, the fixed first entry.
    int chosen = 0;
    for (const CategoryResultData &c : reply.record->PrizeCategoryList()) {
        entries.append({c.Id(), c.Name()});
        if (c.Id() == m_CategoryTypeId)
            chosen = c.Id();
    }
    SelectTab(Category, entries, chosen);
    CreatePrizeList(ApiCalls::PrizesCategoryPrizes(chosen));
    // CreatePrizeList has already lowered the flag, so this waits for the new load and not for the
    // one before. The event is sent when that load ends, even if it kept the old tiles.
    const auto loaded = [this] { return m_isListLoaded; };
    co_await waitUntil(loaded);
    sendRepro(ReproUtil::Repro_Event::TOP_SHOW_PLIZE_CATEGORY);
}

// The play type counterpart of DownloadCategories, with the choice remembered in m_PlayTypeId.
Routine<> ScenePrizeList::DownloadPlayTypes()
{
    const ApiReply<PlayTypeResult> reply = co_await NetworkManager::Instance()->Run(ApiCalls::PrizesPlayType(), {}, [](long) {});
    if (!reply.record || !reply.record->Result())
        co_return;
    QList<MenuEntry> entries{{0, text("prize_search_04")}};
    int chosen = 0;
    for (const PlayTypeResultData &c : reply.record->PrizePlayTypeList()) {
        entries.append({c.Id(), c.Name()});
        if (c.Id() == m_PlayTypeId)
            chosen = c.Id();
    }
    SelectTab(PlayType, entries, chosen);
    CreatePrizeList(ApiCalls::PrizesPlayTypePrizes(chosen));
    const auto loaded = [this] { return m_isListLoaded; };
    co_await waitUntil(loaded);
    sendRepro(ReproUtil::Repro_Event::TOP_SHOW_PLIZE_HOWTOPLAY);
}

// The id is stored per tab, so the choice is found again when the user leaves the tab and returns.
// The All tab has no menu, so a call under it is ignored before anything changes.
void ScenePrizeList::onMenuEntry(int id)
{
    if (SceneManager::Instance()->IsTransition())
        return;
    if (m_CurrentSearchType == Category) {
        m_CategoryTypeId = id;
        CreatePrizeList(ApiCalls::PrizesCategoryPrizes(id));
    } else if (m_CurrentSearchType == PlayType) {
        m_PlayTypeId = id;
        CreatePrizeList(ApiCalls::PrizesPlayTypePrizes(id));
    } else {
        return;
    }
    m_menuSelected = id;
    if (PrizesSearchType *tab = Tab(m_CurrentSearchType))
        tab->OnSelectElement(id);
    Q_EMIT tabsChanged();
}

// --- search and refresh --------------------------------------------------------------------

void ScenePrizeList::searchFor(int searchType, int id, const QString &keyword)
{
    PrizeSearchData data;
    // Numbers outside 0 to 6 move to the nearest end before the cast: 9 becomes 6 and -1 becomes
    // 0.
    data.SearchType = PrizeSearchData::SearchTypes(std::clamp(searchType, 0, 6));
    data.Id = id;
    data.Keyword = keyword;
    Routines().start(DoPrizeUpateOnSearch(data));
}

// Runs a search from start to finish: tags, list, then events. The element is taken by value
// because the caller's record may be gone by the time the routine resumes.
Routine<> ScenePrizeList::DoPrizeUpateOnSearch(PrizeSearchData element)
{
    ShowIndicator();
    // Held over the list load and the event request. DoCreatePrizeList then leaves the spinner up
    // after a failed load, and DoShowEvent sees that the lock is not its own to release.
    SetIndicatorLock(true);
    if (m_PrizeTextSearch)
        m_PrizeTextSearch->Initialize();
    SetListLoaded(false);
    CreatePrizeListWithPrizeSearchData(element);
    if (element.SearchType == PrizeSearchData::All)
        sendRepro(ReproUtil::Repro_Event::TOP_SHOW_PLIZE_ALL);
    const auto loaded = [this] { return m_isListLoaded; };
    co_await waitUntil(loaded);
    // Comes after the list, because DoShowEvent decides by m_CurrentSearchData, which by now
    // describes this search.
    co_await DoShowEvent();
    SetIndicatorLock(false);
    HideIndicator();
}

void ScenePrizeList::UpdatePrizeElements()
{
    Routines().start(DoUpdatePrizeElements());
}

// Reloads what is shown: the last search if there was one, otherwise the whole catalogue. During a
// transition it returns before touching the loaded flag, so nothing is left waiting.
Routine<> ScenePrizeList::DoUpdatePrizeElements()
{
    if (SceneManager::Instance()->IsTransition())
        co_return;
    SetListLoaded(false);
    // Makes DoCreatePrizeList ask for the transparent spinner too; that routine lowers the flag
    // again once it has dealt with the answer.
    m_isUpdateUpdatePrizeElement = true;
    PrizeElement::InitializeElementCount();
    if (m_PrizeTextSearch)
        m_PrizeTextSearch->BeforeSearch();
    ShowIndicator(true);
    if (m_PrizeTextSearch)
        m_PrizeTextSearch->Initialize();
    CreatePrizeListWithPrizeSearchData(m_hasSearchData ? m_CurrentSearchData : PrizeSearchData{QString(), 0, QString(), PrizeSearchData::All});
    const auto loaded = [this] { return m_isListLoaded; };
    co_await waitUntil(loaded);
}

// --- events --------------------------------------------------------------------------------

void ScenePrizeList::UpdateUserPointAndShowEvent()
{
    FooterInitialize();
    Routines().start(DoShowEvent());
}

// Called by the carousel when it gives up. Raising m_isLoadCorusel releases a DoShowEvent that
// waits for the carousel to begin; that routine then reopens its own guard.
void ScenePrizeList::OnDontShowCarousel()
{
    SetCarouselShown(false);
    Preferences::SetString(DF::PREFS_KEY_EVENTDIALOG, QString());
    Preferences::Save();
    m_isLoadCorusel = true;
}

// Loads the events and shows them in the carousel. The guard lets one run go at a time: a second
// call returns at once and leaves the flags to the first. Each way out after the guard is taken
// must lower it and raise m_isLoadCorusel, or later calls would do nothing and the first entry
// would keep waiting.
Routine<> ScenePrizeList::DoShowEvent()
{
    if (isGuardRequst)
        co_return;
    m_isLoadCorusel = false;
    isGuardRequst = true;
    // The shared ending without a carousel: it collapses the area, forgets the stored "1" so that
    // the All tab does not reopen it, and settles both flags.
    const auto off = [this] {
        SetCarouselShown(false);
        Preferences::SetString(DF::PREFS_KEY_EVENTDIALOG, QString());
        Preferences::Save();
        isGuardRequst = false;
        m_isLoadCorusel = true;
    };
    // The carousel goes with the whole catalogue and with event searches; other searches skip the
    // request.
    const PrizeSearchData::SearchTypes type = m_CurrentSearchData.SearchType;
    if (type != PrizeSearchData::All && type != PrizeSearchData::Event) {
        off();
        co_return;
    }
    // The lock is taken only if nobody holds it and this screen is in front or coming. Inside a
    // search it is already held, so lockedHere is false and release() leaves it to
    // DoPrizeUpateOnSearch.
    const bool lockedHere = !IndicatorLocked() && IsShownOrComing();
    if (lockedHere)
        SetIndicatorLock(true);
    ShowIndicator();
    const ApiReply<EventResult> reply = co_await NetworkManager::Instance()->Run(ApiCalls::Events());
    const auto release = [this, lockedHere] {
        if (lockedHere)
            SetIndicatorLock(false);
        HideIndicator();
    };
    if (!reply.record || !reply.record->Result() || reply.record->EventDataList().isEmpty()) {
        off();
        release();
        co_return;
    }
    // Read again because a search may have replaced the record while the request was out. If it
    // was All before and is Text now, neither branch runs, shown stays false and the area is
    // closed.
    const PrizeSearchData::SearchTypes now = m_CurrentSearchData.SearchType;
    bool shown = false;
    if ((now == PrizeSearchData::All || now == PrizeSearchData::Event) && m_AdBanner) {
        SetCarouselShown(true);
        m_AdBanner->SetupEventData(reply.record->EventDataList());
        m_AdBanner->ShowAdBanner(true);
        QPointer<PrizeCarousel> carousel = m_AdBanner;
        // Begun, or given up (OnDontShowCarousel sets m_isLoadCorusel).
        const auto settled = [this, carousel] { return !carousel || carousel->IsBeginUpate() || m_isLoadCorusel; };
        co_await waitUntil(settled);
        // The wait ends in three ways: the carousel began, gave up or was destroyed. Only the
        // first counts as shown.
        shown = carousel && carousel->IsBeginUpate();
    } else if (now == PrizeSearchData::All || now == PrizeSearchData::Event) {
        shown = s_ShowCarousel && s_ShowCarousel(reply.record->EventDataList());
        SetCarouselShown(shown);
    }
    if (shown) {
        Preferences::SetString(DF::PREFS_KEY_EVENTDIALOG, QStringLiteral("1"));
        Preferences::Save();
        isGuardRequst = false;
        m_isLoadCorusel = true;
    } else {
        // No carousel to show them in: as when the carousel gives up.
        off();
    }
    release();
}

// --- sales hours ---------------------------------------------------------------------------

Routine<> ScenePrizeList::DoGetSalesTime()
{
    const ApiReply<SalesTimeResult> reply = co_await NetworkManager::Instance()->Run(ApiCalls::SalesTime());
    // The notice needs a good answer that says sales are closed. A failed request counts as open,
    // so a network error does not announce closing hours.
    const bool closed = reply.record && reply.record->Result() && !reply.record->isSalesTime();
    m_salesTimeShown = closed;
    if (closed) {
        QString notice = text("sales_time_announce_text");
        notice.replace(QStringLiteral("{0}"), reply.record->SalesStartDatetime());
        notice.replace(QStringLiteral("{1}"), reply.record->SalesEndDatetime());
        m_salesTimeText = notice;
    } else {
        m_salesTimeText.clear();
    }
    if (m_SalesTimeAnnounce)
        m_SalesTimeAnnounce->setVisible(closed);
    HideIndicator();
    Q_EMIT noticeChanged();
}

// --- bonus chain hooks ---------------------------------------------------------------------

void ScenePrizeList::ShowTutorial()
{
    // The bonus steps form a chain in which a hook, when set, replaces its step and those after
    // it. With no hooks, the tutorial leads to the tickets, the tickets to the login points, and
    // these to a refresh of the footer.
    if (s_ShowTutorial) {
        s_ShowTutorial();
        return;
    }
    ShowLoginBonusTicketsDialog(true);
}

void ScenePrizeList::ShowLoginBonusTicketsDialog(bool loginPointShow)
{
    if (s_ShowLoginBonusTicketsDialog) {
        s_ShowLoginBonusTicketsDialog(loginPointShow);
        return;
    }
    // Without the login points asked for, the chain ends here and the footer is not refreshed.
    if (loginPointShow)
        ShowLoginPointDialog();
}

void ScenePrizeList::ShowLoginPointDialog()
{
    if (s_ShowLoginPointDialog) {
        s_ShowLoginPointDialog();
        return;
    }
    FooterInitialize();
}

bool ScenePrizeList::IsLoadingPrizeElements() const
{
    return m_PrizeList && m_PrizeList->IsLoadingElements();
}

// --- life cycle ----------------------------------------------------------------------------

void ScenePrizeList::componentComplete()
{
    SceneBase::componentComplete();
    // The All tab starts selected.
    if (m_SearchAllType)
        m_SearchAllType->OnSelectSearchButton(m_landscape);
}

void ScenePrizeList::OnInitialize()
{
    // Above the other screens when coming back from play, below them otherwise.
    if (currentSceneName() == QStringLiteral("SceneGame"))
        SceneBase::OnInitialize();
}

namespace {
// The first frame without a transition after the list's start: links are followed from now on,
// and the one that opened the app, if any, now.
Routine<> enableLinksWhenSettled(std::function<void()> onFailed)
{
    const auto settled = [] { return !SceneManager::Instance()->IsTransition(); };
    co_await waitUntil(settled);
    SceneManager::Instance()->m_UrlSchemeActive = true;
    // Without the hook onFailed is dropped uncalled, so the caller must not put off anything that
    // depends on it.
    if (ScenePrizeList::s_FollowOpeningLink)
        ScenePrizeList::s_FollowOpeningLink(std::move(onFailed));
}
}

// Prepares the screen by where the user comes from. A return from the game or the web view keeps
// the loaded list and leaves early with the footer or bonus steps; any other origin runs the full
// first load.
Routine<> ScenePrizeList::OnInitializeAsync()
{
    // Read before the first co_await, since the current scene can change while this routine is
    // suspended.
    const QString from = currentSceneName();
    QPointer<ScenePrizeList> self(this);
    SetUpChrome();
    m_isUpdateUpdatePrizeElement = false;
    SoundManager::Instance()->PlayBgmByName(DfSound::DF_BGM_MAIN, true);
    Preferences::SetInt(DF::PREFS_KEY_BOOTH_ID, -1);
    Preferences::SetInt(DF::PREFS_KEY_PRIZE_ID, -1);
    Preferences::SetString(DF::PREFS_KEY_BOOTH_BRANCH, QString());
    Preferences::SaveSoon();
    const bool fromLogin = from == QStringLiteral("SceneLogin");
    if (fromLogin)
        ShowIndicator();
    co_await nextFrame();

    // The splash stays up with its loading picture until this screen has loaded.
    const QPointer<SceneBase> splash = from == QStringLiteral("SceneSplash") ? SceneManager::Instance()->CurrentScene() : nullptr;
    if (splash)
        splash->OnNextSceneLoading();
    if (from == QStringLiteral("SceneSplash")) {
        // Offerwall points credited while the app was away are reported once.
        const ApiReply<TapjoyHistoryResult> history = co_await NetworkManager::Instance()->Run(ApiCalls::PointsTapjoyHistory(fromLogin));
        if (history.record && history.record->Result() && !history.record->PointHistory().isEmpty()) {
            // The history is a comma-separated list with one event per entry: "0,50,100" skips the
            // 0 and reports 50 and 100 separately.
            const QStringList parts = history.record->PointHistory().split(QLatin1Char(','));
            for (const QString &part : parts) {
                if (part == QStringLiteral("0"))
                    continue;
                QJsonObject property;
                property.insert(QStringLiteral("無料ポイント"), part);
                ReproUtil::SendEvent(ReproUtil::Repro_Event::CHARGE_COMPLETE_TAPJOY,
                                     QString::fromUtf8(QJsonDocument(property).toJson(QJsonDocument::Compact)));
            }
        }
    }

    if (from == QStringLiteral("SceneGame")) {
        FooterInitialize();
        // Still set when a link that opened the app took the user away before the bonuses; they
        // are shown now, once.
        if (m_doGetLoginBonusLater) {
            m_doGetLoginBonusLater = false;
            ShowLoginBonusTicketsDialog(true);
        }
        co_return;
    }
    if (from == QStringLiteral("SceneCustomWebView")) {
        if (m_doGetLoginBonusLater) {
            m_doGetLoginBonusLater = false;
            ShowLoginBonusTicketsDialog(true);
        } else if (Preferences::GetInt(DF::PREFS_KEY_DO_GET_TICKETS) == 1) {
            ShowLoginBonusTicketsDialog(false);
            // Cleared after use, so that the next return from the web view does not show the
            // tickets again.
            Preferences::SetInt(DF::PREFS_KEY_DO_GET_TICKETS, 0);
            Preferences::Save();
        }
        co_return;
    }

    // The first entry after the splash or the login screen: the first page loads one tile and
    // one picture at a time.
    if (m_PrizeTextSearch)
        m_PrizeTextSearch->Initialize();
    PrizeElement::SetLimitLoadingElementCount(1);
    ImageDownloader::Instance()->SetLimitImageDownloadCount(1);
    // Tile pictures kept decoded: a few screens' worth; scrolling further back reads them from
    // the disk cache (off the main thread), so memory follows the viewport, not the list.
    ImageDownloader::Instance()->SetMemoryCacheBytes(kPictureMemoryBytes);
    if (m_PrizeList)
        m_PrizeList->HideChildren();
    SetListLoaded(false);
    // Keeps DoCreatePrizeList from raising its own spinner for this load; that routine resets the
    // flag.
    m_isLoadInitialize = true;
    m_isShowMaintenanceImage = false;
    m_isLoadCorusel = true;
    m_isMaintenance = false;
    PrizeElement::InitializeElementCount();
    co_await nextFrame();

    // A search kept from an earlier entry is loaded again; otherwise the record is set to the
    // whole catalogue.
    if (!m_hasSearchData)
        m_CurrentSearchData = PrizeSearchData{QString(), 0, QString(), PrizeSearchData::All};
    CreatePrizeListWithPrizeSearchData(m_CurrentSearchData);
    QPointer<PrizesTextSearch> search = m_PrizeTextSearch;
    // Both the list and the tags must be there before the screen goes on. A missing or destroyed
    // search bar counts as ready, so it cannot block the entry.
    const auto loadedAndTags = [this, search] { return m_isListLoaded && (!search || search->IsInitialized()); };
    co_await waitUntil(loadedAndTags);
    if (fromLogin)
        ShowIndicator();
    const auto tilesDone = [this] { return !IsLoadingPrizeElements(); };
    // Tiles whose pictures are slow do not hold the screen back for long.
    co_await waitUntil(tilesDone, PrizeElement::LoadsChanged(), 5.0);

    FooterInitialize();
    co_await nextFrame();
    m_doGetLoginBonusLater = false;
    // One of three goes first: the tutorial, the link that opened the app, or the bonuses. The
    // bonuses are put off only when the link hook is set, because that hook receives the callback
    // that brings them back if the link fails.
    if (Preferences::GetInt(DF::PREFS_KEY_SHOW_TUTORIAL) == 1)
        ShowTutorial();
    else if (UrlSchemeReceiver::OpenFromUrlScheme() && s_FollowOpeningLink)
        m_doGetLoginBonusLater = true; // the link goes first; the bonuses wait for it
    else
        ShowLoginBonusTicketsDialog(true);

    // The first tiles are in or have had their five seconds, so more may now load side by side.
    PrizeElement::SetLimitLoadingElementCount(3);
    ImageDownloader::Instance()->SetLimitImageDownloadCount(3);
    co_await DoShowEvent();
    // Matters when DoShowEvent returned at once because another run held the guard: the flag is
    // then still low, and this waits for that other run to settle.
    const auto carouselDone = [this] { return m_isLoadCorusel; };
    co_await waitUntil(carouselDone);
    co_await DoGetSalesTime();
    if (splash) {
        // Named first: a lambda built inside a co_await is destroyed twice by GCC 12.
        const auto splashLets = [splash] { return !splash || splash->IsReadyToLeave(); };
        co_await waitUntil(splashLets);
        // Checked again because the splash may have been destroyed during the wait, which also
        // ends it.
        if (splash)
            splash->OnNextSceneLoaded();
    }
    sendRepro(ReproUtil::Repro_Event::TOP_SHOW_PLIZE_ALL);
    // Links come on once this screen's own transition is over.
    SceneManager::Instance()->Routines().start(enableLinksWhenSettled([self] {
        // Runs if the opening link could not be followed. It is started in the scene manager's
        // routines and not in this screen's own, so the screen may be gone by then. Clearing the
        // flag first keeps the bonuses from appearing a second time on a later return.
        if (self && self->m_doGetLoginBonusLater) {
            self->m_doGetLoginBonusLater = false;
            self->ShowLoginBonusTicketsDialog(true);
        }
    }));
}

void ScenePrizeList::DoVisible()
{
    SceneBase::DoVisible();
    // Applies the orientation from the item's real size when the screen appears; a square counts
    // as portrait.
    OnOrientationChanged(width() > height() ? DeviceOrientation::LandscapeLeft : DeviceOrientation::Portrait);
}

// Closes the open tab menu and the text field, so that neither stays active behind the next
// screen.
void ScenePrizeList::OnVisibledNextScene()
{
    SceneBase::OnVisibledNextScene();
    HideSearchElements();
    if (m_PrizeTextSearch)
        m_PrizeTextSearch->HideMobileInputField();
}

void ScenePrizeList::OnTransitionCompleted()
{
    SceneBase::OnTransitionCompleted();
    // The catalogue is the root of navigation.
    SceneManager::Instance()->ClearHistroy();
    QPointer<PrizesTextSearch> search = m_PrizeTextSearch;
    // Runs a frame later, when the search bar may already be destroyed, hence the guarded pointer.
    SceneManager::Instance()->DelayActionFrame([search] {
        SceneManager::Instance()->ShowPlugins();
        if (search)
            search->OnInitializeComplete();
    }, 1);
}

void ScenePrizeList::OnExit()
{
    SceneBase::OnExit();
}

void ScenePrizeList::OnOrientationChanged(DeviceOrientation orientation)
{
    SceneBase::OnOrientationChanged(orientation);
    // Either source is enough: the scene manager's own state or the orientation passed in.
    const bool landscape = SceneManager::Instance()->IsLandscape() || orientation == DeviceOrientation::LandscapeLeft;
    if (landscape != m_landscape) {
        m_landscape = landscape;
        Q_EMIT viewChanged();
        // The layout may give the carousel another height per orientation.
        if (m_CoruselTransform && m_CoruselTransform->isVisible())
            m_CoruselTransform->setHeight(m_CoruselHeight);
    }
    // The list and the search bar are told on each call, even when m_landscape did not change.
    if (m_PrizeList)
        m_PrizeList->UpdateLayoutByChangeOrientation(orientation);
    if (m_PrizeTextSearch)
        m_PrizeTextSearch->OnOrientationChanged(landscape);
}

// Closes one layer per press, in this order: the side menu, the search panel, then the question
// whether to leave the app. Closing the side menu also refreshes the footer and the events.
void ScenePrizeList::OnPrevButtonClicked(bool isCalledByAndroidBackButton)
{
    Q_UNUSED(isCalledByAndroidBackButton);
    if (m_SideMenu && m_SideMenu->IsVisible()) {
        m_SideMenu->Hide();
        UpdateUserPointAndShowEvent();
        return;
    }
    if (m_PrizeTextSearch && m_PrizeTextSearch->IsShowSearchPanel()) {
        m_PrizeTextSearch->HideSearchPanel();
        return;
    }
    auto *dialog = DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>(QStringLiteral("PrizeListExit"));
    if (!dialog)
        return;
    dialog->OkCancelInitialize(QString(), text("alert_login_exit"), text("ok"), text("cancel"));
    // Captures nothing and uses just static members, so the answer can arrive after this screen is
    // gone.
    dialog->ShowDialog(false, [](bool isOk) {
        if (!isOk)
            return;
        if (s_QuitApp)
            s_QuitApp();
        else
            QCoreApplication::quit();
    });
}
