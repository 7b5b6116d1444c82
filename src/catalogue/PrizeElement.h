#pragma once
// One tile of the catalogue grid: picture, name, price in points (and tickets), booth type and
// number, the booth's state overlay and a badge. Tiles are few and reused: the list binds a
// tile to an entry when the layout places it and takes it back when the layout parks it; what
// an entry has loaded stays with the entry, so a tile scrolled back into view shows it at once.
#include "api/records/CatalogueRecords.h"
#include "catalogue/LoadReducedScrollLayout.h"
#include "frame/Routine.h"

#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

// What one catalogue entry has loaded, kept while its tile is parked.
struct PrizeEntry {
    PrizesResultData data;
    bool isLoadData = false;  // the whole load finished
    bool isLoadImage = false; // the picture arrived
    QUrl stateSource;         // the state overlay, when the booth has a state
    QUrl badgeSource;         // the badge, when there is one
    bool badgeAnimated = false;
};

class PrizeElement : public LoadReducedScrollElement
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString prizeName READ PrizeName NOTIFY textsChanged)
    Q_PROPERTY(QString pointText READ PointText NOTIFY textsChanged)
    Q_PROPERTY(QString ticketText READ TicketText NOTIFY textsChanged)
    Q_PROPERTY(bool ticketShown READ TicketShown NOTIFY textsChanged)
    Q_PROPERTY(QString boothTypeText READ BoothTypeText NOTIFY textsChanged)
    Q_PROPERTY(QString boothNumberText READ BoothNumberText NOTIFY textsChanged)
    Q_PROPERTY(bool textsShown READ IsLoading NOTIFY textsChanged)
    Q_PROPERTY(QUrl pictureSource READ PictureSource NOTIFY picturesChanged)
    Q_PROPERTY(bool pictureLoaded READ IsLoadImage NOTIFY picturesChanged)
    Q_PROPERTY(QUrl stateSource READ StateSource NOTIFY picturesChanged)
    Q_PROPERTY(bool stateShown READ StateShown NOTIFY picturesChanged)
    Q_PROPERTY(bool stateIsMaintenance READ StateIsMaintenance NOTIFY picturesChanged)
    Q_PROPERTY(QUrl badgeSource READ BadgeSource NOTIFY picturesChanged)
    Q_PROPERTY(bool badgeShown READ BadgeShown NOTIFY picturesChanged)
    Q_PROPERTY(bool badgeAnimated READ BadgeAnimated NOTIFY picturesChanged)
    Q_PROPERTY(int loadingLevel READ LoadingLevel NOTIFY picturesChanged)
public:
    // The price: large, the unit smaller, in the brand colour.
    static inline const QString PlayPointFormat =
        QStringLiteral("<color=#FF215D><size=\"40\">{0}</size><size=\"28\">{1}</size></color>");

    explicit PrizeElement(QQuickItem *parent = nullptr);
    ~PrizeElement() override;

    // Binding to an entry (the list does this on placement, before OnActiveElement).
    void Bind(std::shared_ptr<PrizeEntry> entry);
    // The tile was parked or hidden: a load still waiting for its slot stops.
    void Unbind();
    bool IsBound() const { return m_entry != nullptr; }
    const std::shared_ptr<PrizeEntry> &Entry() const { return m_entry; }

    void UpdateElements(const PrizesResultData &data);
    void ReloadImage();
    void SetData(const PrizesResultData &data);
    void OnActiveElement() override;
    // Shows or hides the tile's parts together (info, panel, pictures, button).
    void ElementsSetActive(bool value);

    const PrizesResultData &PrizeData() const { return m_PrizeData; }
    QString PrizeName() const { return m_PrizeData.prize_name; }
    QString PointText() const { return m_pointText; }
    QString TicketText() const { return m_ticketText; }
    bool TicketShown() const { return m_ticketShown; }
    QString BoothTypeText() const { return m_boothType; }
    QString BoothNumberText() const { return m_boothNumber; }
    QUrl PictureSource() const { return m_pictureSource; }
    QUrl StateSource() const { return m_stateSource; }
    QUrl BadgeSource() const { return m_badgeSource; }
    bool StateShown() const { return !m_stateSource.isEmpty(); }
    bool StateIsMaintenance() const { return m_PrizeData.booth_play_status == QLatin1String("mente"); }
    bool BadgeShown() const { return !m_badgeSource.isEmpty(); }
    bool BadgeAnimated() const { return m_badgeAnimated; }
    bool IsLoading() const { return isLoading; }
    bool IsLoadData() const { return isLoadData; }
    bool IsLoadImage() const { return isLoadImage; }
    int LoadingLevel() const { return m_LoadingLevel; }
    // A load runs (from its start until it finished or stopped).
    bool HasRunningLoad() const { return m_runningLoads > 0; }

    // Process-wide load slots and counts.
    static int LoadingElementCount;
    static int PrizeElementCount;
    static int LimitLoadingElementCount() { return s_LimitLoadingElementCount; }
    static void SetLimitLoadingElementCount(int limit)
    {
        s_LimitLoadingElementCount = limit <= 0 ? 1 : limit;
        LoadsChanged().notifyAll();
    }
    // Notified whenever a tile gives its load slot back (its load ended or stopped).
    static RoutineCondition &LoadsChanged();
    static void InitializeElementCount() { PrizeElementCount = 0; }

    // The texts for a record, as the tile shows them.
    static QString PointTextFor(const PrizesResultData &data);
    static QString BoothNumberFor(const PrizesResultData &data);
    // The state overlay for a booth state, or empty for none (or one with no picture).
    static QUrl StateSourceFor(const QString &status);

public Q_SLOTS:
    // A tap on the tile: select its booth and go to the play screen (after the token check).
    void onTapped();

Q_SIGNALS:
    void textsChanged();
    void picturesChanged();

private:
    static Routine<> DoUpdateElements(QPointer<PrizeElement> self, std::shared_ptr<PrizeEntry> entry, int generation);
    static Routine<> DoReloadImage(QPointer<PrizeElement> self, std::shared_ptr<PrizeEntry> entry, int generation);
    bool Owns(const std::shared_ptr<PrizeEntry> &entry, int generation) const { return m_entry == entry && m_generation == generation; }
    void SetTexts(const PrizesResultData &data);
    void ShowLoaded(const PrizeEntry &entry);
    void ClearPictures();

    static int s_LimitLoadingElementCount;

    std::shared_ptr<PrizeEntry> m_entry;
    int m_generation = 0;
    PrizesResultData m_PrizeData;
    QString m_pointText;
    QString m_ticketText;
    bool m_ticketShown = false;
    QString m_boothType;
    QString m_boothNumber;
    QUrl m_pictureSource;
    QUrl m_stateSource;
    QUrl m_badgeSource;
    bool m_badgeAnimated = false;
    bool isLoading = false;
    bool isLoadData = false;
    bool isLoadImage = false;
    bool isLoadingImage = false;
    int m_LoadingLevel = 0;
    int m_runningLoads = 0;
};
