#pragma once
// The home screen and root of navigation: the catalogue grid with its tabs (all prizes, by
// category, by play type), every list (tab, event, popularity, keyword) through one load, the
// empty-catalogue picture and the sales-hours notice. The daily bonus chain, the carousel and
// the search bar plug in through hooks.
#include "api/ApiCalls.h"
#include "api/records/PrizeSearchData.h"
#include "catalogue/PrizeCarousel.h"
#include "catalogue/PrizeList.h"
#include "catalogue/PrizesSearchType.h"
#include "catalogue/PrizesTextSearch.h"
#include "chrome/Footer.h"
#include "chrome/SideMenu.h"
#include "frame/SceneBase.h"

#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class ScenePrizeList : public SceneBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PrizeList *m_PrizeList MEMBER m_PrizeList)
    Q_PROPERTY(QQuickItem *m_CoruselTransform MEMBER m_CoruselTransform)
    Q_PROPERTY(QQuickItem *m_MaintenanceAnnounceImage MEMBER m_MaintenanceAnnounceImage)
    Q_PROPERTY(QQuickItem *m_SalesTimeAnnounce MEMBER m_SalesTimeAnnounce)
    Q_PROPERTY(PrizesTextSearch *m_PrizeTextSearch READ PrizeTextSearch WRITE SetPrizeTextSearch)
    Q_PROPERTY(PrizeCarousel *m_AdBanner READ AdBanner WRITE SetAdBanner)
    Q_PROPERTY(PrizesSearchType *m_SearchAllType MEMBER m_SearchAllType)
    Q_PROPERTY(PrizesSearchType *m_SearchCategoryType MEMBER m_SearchCategoryType)
    Q_PROPERTY(PrizesSearchType *m_SearchPlayType MEMBER m_SearchPlayType)
    Q_PROPERTY(Footer *m_Footer MEMBER m_Footer)
    Q_PROPERTY(SideMenu *m_SideMenu MEMBER m_SideMenu)
    Q_PROPERTY(int currentSearchType READ CurrentSearchType NOTIFY tabsChanged)
    Q_PROPERTY(QVariantList menuEntries READ MenuEntries NOTIFY tabsChanged)
    Q_PROPERTY(QString allText READ AllText NOTIFY textsChanged)
    Q_PROPERTY(QString categoryText READ CategoryText NOTIFY textsChanged)
    Q_PROPERTY(QString playTypeText READ PlayTypeText NOTIFY textsChanged)
    Q_PROPERTY(QString salesTimeText READ SalesTimeText NOTIFY noticeChanged)
    Q_PROPERTY(bool salesTimeShown READ SalesTimeShown NOTIFY noticeChanged)
    Q_PROPERTY(QUrl maintenanceSource READ MaintenanceSource NOTIFY noticeChanged)
    Q_PROPERTY(bool maintenanceShown READ IsShowMaintenanceImage NOTIFY noticeChanged)
    Q_PROPERTY(bool listLoaded READ isLoadPrizeElements NOTIFY listStateChanged)
    Q_PROPERTY(bool landscape READ Landscape NOTIFY viewChanged)
    Q_PROPERTY(qreal coruselHeight MEMBER m_CoruselHeight NOTIFY coruselHeightChanged)
public:
    static constexpr qint64 kPictureMemoryBytes = 16ll << 20;

    // PrizesSearchType.SearchTypes: the three tabs.
    enum SearchTypes { All = 0, Category = 1, PlayType = 2 };
    Q_ENUM(SearchTypes)

    explicit ScenePrizeList(QQuickItem *parent = nullptr);
    ~ScenePrizeList() override;

    void CreatePrizeListWithPrizeSearchData(const PrizeSearchData &prizeData);
    void CreatePrizeList(ApiCall<PrizesResult> call);
    Routine<> DoPrizeUpateOnSearch(PrizeSearchData element);
    void UpdatePrizeElements();
    Routine<> DoUpdatePrizeElements();
    void UpdateUserPointAndShowEvent();
    void OnDontShowCarousel();
    bool IsLoadingPrizeElements() const;
    bool isLoadPrizeElements() const { return m_isListLoaded; }
    void InitializeText();
    // The sales-hours notice: shown while the arcade is closed.
    Routine<> DoGetSalesTime();

    // The daily bonus chain (tutorial, login-bonus tickets, login points) is built elsewhere and
    // plugs in here; without it the chain only refreshes what it would have refreshed.
    void ShowTutorial();
    void ShowLoginBonusTicketsDialog(bool loginPointShow);
    void ShowLoginPointDialog();
    static inline std::function<void()> s_ShowTutorial;
    static inline std::function<void(bool loginPointShow)> s_ShowLoginBonusTicketsDialog;
    static inline std::function<void()> s_ShowLoginPointDialog;
    // The footer's point refresh (Footer.Initialize(false)), when a footer is there.
    static inline std::function<void()> s_FooterInitialize;
    // Without a carousel in the layout: takes the banners and answers whether it shows them.
    static inline std::function<bool(const QList<EventResultData> &banners)> s_ShowCarousel;
    // The exit dialog's OK.
    static inline std::function<void()> s_QuitApp;
    // Follows the link that opened the app, once the list is ready (the link routing plugs in
    // here). False when the app was not opened by a link; `onFailed` runs when nothing opened.
    static inline std::function<bool(std::function<void()> onFailed)> s_FollowOpeningLink;

    SearchTypes CurrentSearchType() const { return m_CurrentSearchType; }
    SearchTypes ClickSearchType() const { return m_ClickSearchType; }
    const PrizeSearchData &CurrentSearchData() const { return m_CurrentSearchData; }
    QVariantList MenuEntries() const;
    QString AllText() const;
    QString CategoryText() const;
    QString PlayTypeText() const;
    QString SalesTimeText() const { return m_salesTimeText; }
    bool SalesTimeShown() const { return m_salesTimeShown; }
    QUrl MaintenanceSource() const { return m_maintenanceSource; }
    bool IsShowMaintenanceImage() const { return m_isShowMaintenanceImage; }
    bool IsMaintenance() const { return m_isMaintenance; }
    bool Landscape() const { return m_landscape; }
    // The last list load ended without a usable answer (the old list stays).
    bool LastLoadFailed() const { return m_lastLoadFailed; }
    PrizeList *Grid() const { return m_PrizeList; }
    PrizesTextSearch *PrizeTextSearch() const { return m_PrizeTextSearch; }
    void SetPrizeTextSearch(PrizesTextSearch *search);
    PrizeCarousel *AdBanner() const { return m_AdBanner; }
    void SetAdBanner(PrizeCarousel *carousel);
    int CategoryTypeId() const { return m_CategoryTypeId; }
    int PlayTypeId() const { return m_PlayTypeId; }

    QPointer<PrizeList> m_PrizeList;
    QPointer<QQuickItem> m_CoruselTransform;
    QPointer<QQuickItem> m_MaintenanceAnnounceImage;
    QPointer<QQuickItem> m_SalesTimeAnnounce;
    QPointer<PrizesTextSearch> m_PrizeTextSearch;
    QPointer<PrizeCarousel> m_AdBanner;
    QPointer<PrizesSearchType> m_SearchAllType;
    QPointer<PrizesSearchType> m_SearchCategoryType;
    QPointer<PrizesSearchType> m_SearchPlayType;
    QPointer<Footer> m_Footer;
    QPointer<SideMenu> m_SideMenu;

public Q_SLOTS:
    void onAllTab();
    void onCategoryTab();
    void onPlayTypeTab();
    // A tap on an entry of the selected tab's menu (0: all categories / play types).
    void onMenuEntry(int id);
    // A search from a tag or the search bar: the type as PrizeSearchData.SearchTypes.
    void searchFor(int searchType, int id, const QString &keyword);

Q_SIGNALS:
    void tabsChanged();
    void textsChanged();
    void noticeChanged();
    void listStateChanged();
    void viewChanged();
    void coruselHeightChanged();

protected:
    void componentComplete() override;
    Routine<> OnInitializeAsync() override;
    void OnInitialize() override;
    void DoVisible() override;
    void OnVisibledNextScene() override;
    void OnTransitionCompleted() override;
    void OnExit() override;
    void OnOrientationChanged(DeviceOrientation orientation) override;
    void OnPrevButtonClicked(bool isCalledByAndroidBackButton) override;

private:
    struct MenuEntry {
        int id;
        QString caption;
    };
    Routine<> DoCreatePrizeList(ApiCall<PrizesResult> call);
    Routine<> DoGetNotPrizeImage();
    Routine<> DownloadCategories();
    Routine<> DownloadPlayTypes();
    Routine<> DoShowEvent();
    void SelectTab(SearchTypes type, QList<MenuEntry> entries, int selectedId);
    void HideSearchElements();
    PrizesSearchType *Tab(SearchTypes type) const;
    void SetCarouselShown(bool shown);
    void SetListLoaded(bool loaded);
    void ShowIndicator(bool transparent = false);
    void HideIndicator();
    bool IsShownOrComing() const;
    void SetIndicatorLock(bool locked);
    bool IndicatorLocked() const;
    void FooterInitialize();
    void SetUpChrome();

    SearchTypes m_CurrentSearchType = All;
    SearchTypes m_ClickSearchType = All;
    PrizeSearchData m_CurrentSearchData;
    bool m_hasSearchData = false;
    int m_CategoryTypeId = -1;
    int m_PlayTypeId = -1;
    qreal m_CoruselHeight = 400;
    QList<MenuEntry> m_menu;
    int m_menuSelected = 0;

    bool m_isListLoaded = false;
    bool m_isLoadInitialize = false;
    bool m_isUpdateUpdatePrizeElement = false;
    bool m_isLoadCorusel = false;
    bool isGuardRequst = false;
    bool m_isMaintenance = false;
    bool m_isShowMaintenanceImage = false;
    bool m_doGetLoginBonusLater = false;
    bool m_lastLoadFailed = false;
    bool m_landscape = false;

    QString m_salesTimeText;
    bool m_salesTimeShown = false;
    QUrl m_maintenanceSource;

    RoutineOwner m_listLoad;
};
