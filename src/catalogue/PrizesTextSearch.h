#pragma once
// The search bar above the catalogue grid: a keyword field, the search button, a row of top
// tags ending in the "browse" button, the search panel (groups of tags from the server and a
// last "see all"), the line that tells what was searched and how many prizes it found, and
// the help panel for a keyword that found nothing. Searches run through OnSearchAction (the
// catalogue); the bar only keeps the search shown and the one running.
//
// Text goes through one real text field and the platform's input method (preedit included):
// the field tells this item its text; this item sets the field's text only when it changes
// it itself (a cut to the length limit, the shown keyword, a reset).
#include "api/records/PrizeSearchData.h"
#include "frame/Routine.h"

#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class PrizesTextSearch : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int m_SearchTextCharacterLimit MEMBER m_SearchTextCharacterLimit NOTIFY changed)
    // The hit line's font size (reference units), for fitting a long keyword.
    Q_PROPERTY(int resultFontPixelSize MEMBER m_resultFontPixelSize NOTIFY changed)
    Q_PROPERTY(QVariantList topTags READ topTags NOTIFY tagsChanged)
    Q_PROPERTY(QVariantList panelGroups READ panelGroups NOTIFY tagsChanged)
    Q_PROPERTY(bool isInitialized READ IsInitialized NOTIFY changed)
    Q_PROPERTY(bool panelShown READ IsShowSearchPanel NOTIFY changed)
    Q_PROPERTY(bool notHitShown READ notHitShown NOTIFY changed)
    Q_PROPERTY(QString notHitText READ notHitText NOTIFY changed)
    Q_PROPERTY(bool resultLineShown READ resultLineShown NOTIFY changed)
    Q_PROPERTY(QString resultLineText READ resultLineText NOTIFY changed)
    Q_PROPERTY(bool topTagsShown READ topTagsShown NOTIFY changed)
    Q_PROPERTY(bool gridShown READ gridShown NOTIFY changed)
    Q_PROPERTY(bool currentTagShown READ currentTagShown NOTIFY changed)
    Q_PROPERTY(QString currentTagCaption READ currentTagCaption NOTIFY changed)
    Q_PROPERTY(bool showTopShown READ showTopShown NOTIFY changed)
    Q_PROPERTY(bool cancelShown READ cancelShown NOTIFY changed)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(QString fieldText READ fieldText NOTIFY fieldTextChanged)
    Q_PROPERTY(bool isRunSearch READ isRunSearch NOTIFY changed)
    Q_PROPERTY(bool landscape READ landscape NOTIFY changed)
public:
    explicit PrizesTextSearch(QQuickItem *parent = nullptr);
    ~PrizesTextSearch() override;

    // Runs a search; set by the catalogue.
    std::function<void(const PrizeSearchData &)> OnSearchAction;

    // Reloads the top tags and the panel's groups (IsInitialized meanwhile false).
    void Initialize();
    Routine<> DoInitialize();
    void OnInitializeComplete();
    void ShowSearchPanel();
    void HideSearchPanel();
    void RunTextSearch(const QString &keyword);
    void ShowSearchResult(const PrizeSearchData &data, int prizeCount);
    // The search ended without a list: the bar shows what it showed before.
    void CancelSearch();
    void BeforeSearch();
    void UpdateText();
    void OnOrientationChanged(bool landscape);
    void HideMobileInputField();
    void SetFocusInputField(bool visible);

    bool IsInitialized() const { return m_IsInitialized; }
    bool IsShowSearchPanel() const { return m_IsShowSearchPanel; }
    bool IsSearchByTag() const { return m_IsSearchByTag; }
    bool IsSearchByText() const { return m_IsSearchByText; }
    const PrizeSearchData &CurrentSearchData() const { return m_CurrentSearchData; }
    int CurrentSearchPrizesCount() const { return m_CurrentSearchPrizesCount; }

    // The hit line for a keyword, fitted to `width` (reference units) with "..." when long.
    static QString FitTextSearchResult(const QString &keyword, int prizeCount, qreal width, int fontPixelSize);
    // The text tables mark colour as <color=#RRGGBB>…</color>; QML's styled text wants <font>.
    static QString ToStyledText(const QString &text);
    static QString NoBreakSpaces(QString text);

    QVariantList topTags() const { return m_topTags; }
    QVariantList panelGroups() const { return m_panelGroups; }
    bool notHitShown() const { return m_notHitShown; }
    QString notHitText() const;
    bool resultLineShown() const { return m_resultLineShown; }
    QString resultLineText() const { return m_resultLineText; }
    bool topTagsShown() const { return m_topTagsShown; }
    bool gridShown() const { return m_gridShown; }
    bool currentTagShown() const { return m_currentTagShown; }
    QString currentTagCaption() const { return m_currentTag.Caption; }
    bool showTopShown() const { return m_showTopShown; }
    bool cancelShown() const { return m_IsShowSearchPanel; }
    QString placeholder() const { return m_placeholder; }
    QString fieldText() const { return m_fieldText; }
    bool isRunSearch() const { return m_isRunSearch; }
    bool landscape() const { return m_landscape; }

public Q_SLOTS:
    // From the template.
    void onSearchButton();
    void onFieldTextEdited(const QString &text);
    void onFieldAccepted();
    void onFieldFocusChanged(bool focused);
    void onWrapperTapped();
    // A tag of the top row (group -1) or of a panel group.
    void onTagClicked(int group, int index);
    void onDetailButton();
    void onNotHitButton();
    void onCancelButton();
    void onShowTopButton();
    void onIconButton();

    // A keyword or tag search (or its no-hit panel) is what the grid shows.
    bool IsShowingSearch() const { return m_IsSearchByText || m_IsSearchByTag || m_notHitShown; }
    // The All tab tapped while a search is shown: back to the whole catalogue.
    void ShowAllFromTab();

Q_SIGNALS:
    void changed();
    void tagsChanged();
    void fieldTextChanged();
    // Asks the template to focus (true) or unfocus (false) its field.
    void focusRequested(bool focused);
    // The panel opened: its content goes back to the top.
    void panelOpened();

private:
    void RunTag(const PrizeSearchData &data);
    void StartAll();
    // From the no-hit panel or a search result back to the whole catalogue; `always` also when
    // neither is shown.
    void BackToAll(bool always);
    void UpdateSearchHead();
    void UpdataCurrentSearchData();
    void SetFieldText(const QString &text);
    static QString StripLineBreaks(QString text);
    QString CutToLimit(const QString &text) const;

    int m_SearchTextCharacterLimit = 30;
    int m_resultFontPixelSize = 40;
    QVariantList m_topTags;
    QVariantList m_panelGroups;
    QList<PrizeSearchData> m_topTagData;
    QList<QList<PrizeSearchData>> m_panelData;

    PrizeSearchData m_CurrentSearchData;
    bool m_hasCurrent = false;
    int m_CurrentSearchPrizesCount = 0;
    PrizeSearchData m_NextSearchData;
    bool m_hasNext = false;
    PrizeSearchData m_currentTag;

    bool m_IsInitialized = false;
    bool m_IsShowSearchPanel = false;
    bool m_IsSearchByTag = false;
    bool m_IsSearchByText = false;
    bool isFocusInputField = false;
    bool m_isRunSearch = false;
    bool m_fieldEnabled = true;

    bool m_notHitShown = false;
    QString m_notHitKeyword;
    bool m_resultLineShown = false;
    QString m_resultLineText;
    bool m_topTagsShown = true;
    bool m_gridShown = true;
    bool m_currentTagShown = false;
    bool m_showTopShown = false;
    QString m_placeholder;
    QString m_fieldText;
    bool m_landscape = false;

    RoutineOwner m_routines;
};
