/*
 * Runs the catalogue's search head: the text field, the tag buttons, the search panel and the
 * result line. A search is recorded as the next one, m_isRunSearch is set and OnSearchAction is
 * called; the owner answers through ShowSearchResult, which makes it the current search, or
 * CancelSearch, which drops it. UpdateSearchHead draws the field and tag from the next search if
 * there is one, while UpdataCurrentSearchData draws result line, top tags and grid from the
 * current one. Most entry points return while a search is running.
 */
#include "catalogue/PrizesTextSearch.h"

#include "analytics/ReproUtil.h"
#include "api/ApiCalls.h"
#include "api/NetworkManager.h"
#include "frame/DF.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>

namespace {
QString text(const char *key)
{
    return UiText::Get(QString::fromLatin1(key));
}

bool isTagSearch(PrizeSearchData::SearchTypes t)
{
    return t != PrizeSearchData::All && t != PrizeSearchData::Text;
}

// A text tag carries its keyword as its caption.
PrizeSearchData withKeyword(PrizeSearchData d)
{
    // A keyword the tag already has is kept; other search types pass through unchanged.
    if (d.SearchType == PrizeSearchData::Text && d.Keyword.isEmpty())
        d.Keyword = d.Caption;
    return d;
}

QVariantMap tagEntry(const PrizeSearchData &d)
{
    return {{QStringLiteral("caption"), d.Caption}, {QStringLiteral("id"), d.Id}, {QStringLiteral("searchType"), int(d.SearchType)}};
}

QVariantList tagEntries(const QList<PrizeSearchData> &list)
{
    QVariantList out;
    for (const PrizeSearchData &d : list)
        out.append(tagEntry(d));
    return out;
}

QString plain(QString styled)
{
    // Removes whatever stands between angle brackets: "<color=#FF0000>12</color>" becomes "12".
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    return styled.remove(tags);
}
}

PrizesTextSearch::PrizesTextSearch(QQuickItem *parent) : QQuickItem(parent)
{
    m_placeholder = text("search_text_placeholder_text");
}

PrizesTextSearch::~PrizesTextSearch() = default;

// --- texts ---------------------------------------------------------------------------------

QString PrizesTextSearch::NoBreakSpaces(QString text)
{
    // Keeps a line from being wrapped at its blanks. RunTextSearch turns the character back before
    // a keyword is sent.
    return text.replace(QLatin1Char(' '), QChar(0x00A0));
}

QString PrizesTextSearch::ToStyledText(const QString &text)
{
    // Turns "<color=#FF215D>12</color>" into "<font color="#FF215D">12</font>"; an opening tag
    // needs exactly six hex digits to match.
    static const QRegularExpression open(QStringLiteral("<color=(#[0-9A-Fa-f]{6})>"));
    QString out = text;
    out.replace(open, QStringLiteral("<font color=\"\\1\">"));
    out.replace(QStringLiteral("</color>"), QStringLiteral("</font>"));
    return out;
}

QString PrizesTextSearch::FitTextSearchResult(const QString &keyword, int prizeCount, qreal width, int fontPixelSize)
{
    QFont font;
    // QFont needs a pixel size above zero, so zero or less is raised to 1.
    font.setPixelSize(std::max(1, fontPixelSize));
    font.setBold(true);
    const QFontMetricsF metrics(font);
    const QString pattern = text("search_text_result_text");
    // The keyword is escaped before it goes into the styled line; widths are measured on the
    // text as shown.
    const auto fill = [&](QString line, const QString &k) {
        line.replace(QStringLiteral("{0}"), k);
        line.replace(QStringLiteral("{1}"), QString::number(prizeCount));
        return line;
    };
    const QString plainPattern = plain(pattern);
    const auto shownWidth = [&](const QString &k) { return metrics.horizontalAdvance(fill(plainPattern, NoBreakSpaces(k))); };
    QString kept = keyword;
    QString shown = keyword;
    // Drops one character at a time and measures the whole line with the dots: "teddy bear"
    // becomes "teddy bea...", then "teddy be...". It ends at the latest when nothing is kept,
    // leaving just the dots, even if those are still too wide.
    while (!kept.isEmpty() && shownWidth(shown) > width) {
        kept.chop(1);
        shown = kept + QStringLiteral("...");
    }
    // Escaping comes after shortening; the other way round, a cut could split an entity such as
    // "&amp;".
    const QString line = fill(pattern, NoBreakSpaces(shown).toHtmlEscaped());
    // Blanks are replaced before the tags are converted, because "<font color=" needs its ordinary
    // space to stay a tag.
    return ToStyledText(NoBreakSpaces(line));
}

QString PrizesTextSearch::notHitText() const
{
    QString line = text("search_text_result_not_match_text");
    line.replace(QStringLiteral("{0}"), m_notHitKeyword);
    return line;
}

void PrizesTextSearch::UpdateText()
{
    UpdateSearchHead();
    UpdataCurrentSearchData();
    // The "see all" group's caption comes from the table.
    if (!m_panelData.isEmpty() && m_panelData.last().size() == 1 && m_panelData.last().first().SearchType == PrizeSearchData::All) {
        // The data and the maps given to QML are separate copies of the caption, so both are
        // renewed.
        m_panelData.last().first().Caption = text("search_tag_search_all_button_text");
        QVariantMap last = m_panelGroups.last().toMap();
        last.insert(QStringLiteral("tags"), tagEntries(m_panelData.last()));
        m_panelGroups.last() = last;
        Q_EMIT tagsChanged();
    }
    Q_EMIT changed();
}

// --- tags ----------------------------------------------------------------------------------

void PrizesTextSearch::Initialize()
{
    // Stops an earlier run, so that two runs cannot fill the tag lists in turns.
    m_routines.stopAll();
    m_IsInitialized = false;
    Q_EMIT changed();
    m_routines.start(DoInitialize());
}

Routine<> PrizesTextSearch::DoInitialize()
{
    m_IsInitialized = false;
    // Top tags; a failed answer leaves only the "browse" button.
    const ApiReply<TopTagsResult> top = co_await NetworkManager::Instance()->Run(ApiCalls::PrizesTopTags(), {}, [](long) {});
    m_topTagData.clear();
    // The list was emptied just before, so a missing record or a negative result leaves no top
    // tags.
    if (top.record && top.record->Result())
        for (const TopTagResultData &t : top.record->TopTagList())
            m_topTagData.append(withKeyword(PrizeSearchData::FromTag(t)));
    m_topTags = tagEntries(m_topTagData);
    // Lets the top tags show while the panel's request is still under way.
    Q_EMIT tagsChanged();

    // The panel's groups, then the "see all" group without a caption.
    const ApiReply<SearchWindowTagsResult> panel = co_await NetworkManager::Instance()->Run(ApiCalls::PrizesSearchWindowTags(), {}, [](long) {});
    m_panelData.clear();
    QVariantList groups;
    if (panel.record && panel.record->Result()) {
        for (const SearchWindowTagResultData &g : panel.record->SearchWindowPanelList()) {
            QList<PrizeSearchData> tags;
            for (const TagListData &t : g.TagList())
                tags.append(withKeyword(PrizeSearchData::FromTag(t)));
            // m_panelData and the groups grow in step, since onTagClicked uses a group's position
            // in one as its index into the other.
            m_panelData.append(tags);
            groups.append(QVariantMap{{QStringLiteral("caption"), g.Caption()}, {QStringLiteral("hasCaption"), true},
                                      {QStringLiteral("tags"), tagEntries(tags)}});
        }
    }
    PrizeSearchData all;
    all.SearchType = PrizeSearchData::All;
    all.Caption = text("search_tag_search_all_button_text");
    // Added whatever the answer was, so the panel has at least this group, and it is the last one,
    // where UpdateText looks for it.
    m_panelData.append({all});
    groups.append(QVariantMap{{QStringLiteral("caption"), QString()}, {QStringLiteral("hasCaption"), false},
                              {QStringLiteral("tags"), tagEntries({all})}});
    m_panelGroups = groups;
    m_IsInitialized = true;
    Q_EMIT tagsChanged();
    Q_EMIT changed();
}

void PrizesTextSearch::OnInitializeComplete()
{
    // Until this is set, onFieldFocusChanged turns away focus the field gains by itself.
    m_fieldEnabled = true;
    UpdataCurrentSearchData();
}

// --- panel ---------------------------------------------------------------------------------

void PrizesTextSearch::ShowSearchPanel()
{
    if (m_isRunSearch)
        return;
    // The panel takes the place of everything else; HideSearchPanel works these flags out again
    // from the search data.
    m_topTagsShown = false;
    m_gridShown = false;
    m_notHitShown = false;
    m_resultLineShown = false;
    m_currentTagShown = false;
    m_placeholder = text("search_text_placeholder_text");
    m_showTopShown = false;
    m_IsShowSearchPanel = true;
    ReproUtil::SendEvent(ReproUtil::Repro_Event::SHOW_TEXT_SEARCH_WINDOW);
    Q_EMIT panelOpened();
    Q_EMIT changed();
}

void PrizesTextSearch::HideSearchPanel()
{
    SetFocusInputField(false);
    // Has to be false before UpdataCurrentSearchData, which leaves everything as it is while the
    // panel is open.
    m_IsShowSearchPanel = false;
    m_showTopShown = m_IsSearchByTag || m_IsSearchByText;
    // Only a starting value: a keyword search without hits hides the grid again below.
    m_gridShown = true;
    UpdateSearchHead();
    UpdataCurrentSearchData();
    Q_EMIT changed();
}

// --- searches ------------------------------------------------------------------------------

QString PrizesTextSearch::StripLineBreaks(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

QString PrizesTextSearch::CutToLimit(const QString &text) const
{
    // A limit of zero or less means no limit.
    if (m_SearchTextCharacterLimit > 0 && text.size() > m_SearchTextCharacterLimit)
        return text.left(m_SearchTextCharacterLimit);
    return text;
}

void PrizesTextSearch::SetFieldText(const QString &text)
{
    // Unchanged text sends no signal, so the field is not rewritten for nothing.
    if (text == m_fieldText)
        return;
    m_fieldText = text;
    Q_EMIT fieldTextChanged();
}

void PrizesTextSearch::RunTextSearch(const QString &keyword)
{
    // Blanks alone (ordinary or no-break) search nothing.
    const QString k = CutToLimit(keyword);
    if (k.trimmed().isEmpty() || m_isRunSearch)
        return;
    PrizeSearchData data;
    data.SearchType = PrizeSearchData::Text;
    // The field shows no-break spaces for a shown keyword; the server gets ordinary ones.
    data.Keyword = QString(k).replace(QChar(0x00A0), QLatin1Char(' '));
    // The search and its flags are in place before the callback, so an owner that answers at once
    // through ShowSearchResult finds them and can clear them.
    m_NextSearchData = data;
    m_hasNext = true;
    m_isRunSearch = true;
    Q_EMIT changed();
    if (OnSearchAction)
        OnSearchAction(data);
}

void PrizesTextSearch::RunTag(const PrizeSearchData &data)
{
    if (m_isRunSearch)
        return;
    m_isRunSearch = true;
    m_NextSearchData = data;
    m_hasNext = true;
    // Called after the tag became the next search, so that the head rebuilt there already shows
    // it.
    HideSearchPanel();
    if (OnSearchAction)
        OnSearchAction(data);
}

void PrizesTextSearch::StartAll()
{
    PrizeSearchData all;
    all.SearchType = PrizeSearchData::All;
    // Unlike RunTextSearch and RunTag this does not test the flag: a search still pending is
    // replaced by this one.
    m_isRunSearch = true;
    m_NextSearchData = all;
    m_hasNext = true;
    Q_EMIT changed();
    if (OnSearchAction)
        OnSearchAction(all);
}

void PrizesTextSearch::BeforeSearch()
{
    // Blocks further searches without naming a next one, so the head keeps what it shows until
    // ShowSearchResult or CancelSearch.
    m_isRunSearch = true;
    Q_EMIT changed();
}

void PrizesTextSearch::ShowSearchResult(const PrizeSearchData &data, int prizeCount)
{
    m_CurrentSearchData = data;
    m_hasCurrent = true;
    m_CurrentSearchPrizesCount = prizeCount;
    // Must be cleared before UpdateSearchHead, which prefers the next search to the current one.
    m_hasNext = false;
    m_isRunSearch = false;
    m_gridShown = true;
    m_IsSearchByText = data.SearchType == PrizeSearchData::Text;
    m_IsSearchByTag = isTagSearch(data.SearchType);
    UpdateSearchHead();
    UpdataCurrentSearchData();
    Q_EMIT changed();
}

void PrizesTextSearch::CancelSearch()
{
    m_hasNext = false;
    m_isRunSearch = false;
    // The current search was never overwritten, so the head falls back to the one whose result is
    // still shown.
    UpdateSearchHead();
    UpdataCurrentSearchData();
    Q_EMIT changed();
}

void PrizesTextSearch::UpdateSearchHead()
{
    // With no search yet, the head looks the same as for the whole catalogue.
    const bool has = m_hasNext || m_hasCurrent;
    const PrizeSearchData &d = m_hasNext ? m_NextSearchData : m_CurrentSearchData;
    if (!has || d.SearchType == PrizeSearchData::All) {
        m_currentTagShown = false;
        m_placeholder = text("search_text_placeholder_text");
        SetFieldText(QString());
        m_showTopShown = false;
    } else if (d.SearchType == PrizeSearchData::Text) {
        m_currentTagShown = false;
        m_placeholder = text("search_text_placeholder_text");
        SetFieldText(NoBreakSpaces(d.Keyword));
        m_showTopShown = true;
    } else {
        // A tag stands in place of text, so both the placeholder and the field are emptied.
        m_currentTag = d;
        m_currentTagShown = true;
        m_placeholder.clear();
        SetFieldText(QString());
        m_showTopShown = true;
    }
}

void PrizesTextSearch::UpdataCurrentSearchData()
{
    // While the panel is open the flags set by ShowSearchPanel stay; HideSearchPanel calls this
    // again after closing it.
    if (m_IsShowSearchPanel)
        return;
    const PrizeSearchData &d = m_CurrentSearchData;
    if (!m_hasCurrent || d.SearchType == PrizeSearchData::All) {
        m_resultLineShown = false;
        m_notHitShown = false;
        m_topTagsShown = true;
        m_gridShown = true;
    } else if (d.SearchType == PrizeSearchData::Text) {
        // A keyword without hits replaces grid and result line with its own message. A tag search
        // without hits goes to the last branch and shows a count of 0.
        if (m_CurrentSearchPrizesCount <= 0) {
            m_resultLineShown = false;
            m_notHitKeyword = d.Keyword;
            m_notHitShown = true;
            m_topTagsShown = false;
            m_gridShown = false;
        } else {
            // Room for the line: the screen width less 30, and in landscape 80 percent of that. A
            // landscape width of 1030 would give 800.
            const qreal width = m_landscape ? (DF::LandscapeSize.width() - 30) * 0.8 : DF::PortraitSize.width() - 30;
            m_resultLineText = FitTextSearchResult(d.Keyword, m_CurrentSearchPrizesCount, width, m_resultFontPixelSize);
            m_resultLineShown = true;
            m_notHitShown = false;
            m_topTagsShown = false;
            m_gridShown = true;
        }
    } else {
        QString line = text("search_tag_result_text");
        line.replace(QStringLiteral("{0}"), QString::number(m_CurrentSearchPrizesCount));
        m_resultLineText = ToStyledText(line);
        m_resultLineShown = true;
        m_notHitShown = false;
        m_gridShown = true;
        m_topTagsShown = false;
    }
}

void PrizesTextSearch::OnOrientationChanged(bool landscape)
{
    if (landscape == m_landscape)
        return;
    m_landscape = landscape;
    // Only the keyword line is shortened to the screen width, so the other result lines need no
    // new text.
    if (m_IsSearchByText)
        UpdataCurrentSearchData();
    Q_EMIT changed();
}

// --- field ---------------------------------------------------------------------------------

void PrizesTextSearch::HideMobileInputField()
{
    SetFocusInputField(false);
    m_fieldEnabled = false;
}

void PrizesTextSearch::SetFocusInputField(bool visible)
{
    // Stored before the signal, so that the field's own focus report matches it and
    // onFieldFocusChanged returns at once.
    isFocusInputField = visible;
    Q_EMIT focusRequested(visible);
    // Giving the field focus opens the panel; taking focus away does not close it.
    if (visible && !m_IsShowSearchPanel)
        ShowSearchPanel();
}

void PrizesTextSearch::onFieldTextEdited(const QString &text)
{
    // Set without a signal, since the field already shows this text.
    m_fieldText = text;
    // Emptying the field of a shown keyword search puts the whole catalogue back behind it.
    if (text.isEmpty() && m_IsSearchByText && !m_isRunSearch) {
        StartAll();
        return;
    }
    // A line break, typed or pasted, counts as return. All breaks are removed, so "ted\ndy"
    // searches for "teddy".
    if (text.contains(QLatin1Char('\n'))) {
        const QString k = StripLineBreaks(text);
        SetFieldText(CutToLimit(k));
        RunTextSearch(k);
        SetFocusInputField(false);
        HideSearchPanel();
        return;
    }
    const QString cut = CutToLimit(text);
    // The field still shows the longer text, and the signal makes it take the cut one: with a
    // limit of 20, the first 20 of 25 characters stay.
    if (cut != text) {
        m_fieldText.clear();
        SetFieldText(cut);
    }
}

void PrizesTextSearch::onFieldAccepted()
{
    // Return in the field: the text before it is the keyword.
    SetFocusInputField(false);
    // Read before HideSearchPanel, which rewrites the field from the search data. If only blanks
    // were typed no search starts, and the field returns to the search shown before.
    RunTextSearch(StripLineBreaks(m_fieldText));
    HideSearchPanel();
}

void PrizesTextSearch::onFieldFocusChanged(bool focused)
{
    // An echo of a change made by SetFocusInputField, with nothing left to do.
    if (focused == isFocusInputField)
        return;
    // Focus that moves by itself (a panel closing, a window coming back) opens nothing; a
    // tap reaches the field through the wrapper (onWrapperTapped).
    if (focused && (m_isRunSearch || !m_fieldEnabled)) {
        Q_EMIT focusRequested(false);
        return;
    }
    isFocusInputField = focused;
}

void PrizesTextSearch::onWrapperTapped()
{
    if (m_isRunSearch)
        return;
    SetFocusInputField(true);
}

void PrizesTextSearch::onSearchButton()
{
    // The first press opens the panel, the next one searches for what the field holds.
    if (!m_IsShowSearchPanel) {
        ShowSearchPanel();
        return;
    }
    RunTextSearch(StripLineBreaks(m_fieldText));
    HideSearchPanel();
}

void PrizesTextSearch::onTagClicked(int group, int index)
{
    if (SceneManager::Instance()->IsTransition())
        return;
    const QList<PrizeSearchData> *list = nullptr;
    // A negative group means the top tags, otherwise it is the position in the panel. An unknown
    // group or index is ignored.
    if (group < 0)
        list = &m_topTagData;
    else if (group < m_panelData.size())
        list = &m_panelData[group];
    if (!list || index < 0 || index >= list->size())
        return;
    RunTag(list->at(index));
}

void PrizesTextSearch::onDetailButton()
{
    ShowSearchPanel();
}

void PrizesTextSearch::onNotHitButton()
{
    ShowSearchPanel();
}

void PrizesTextSearch::onCancelButton()
{
    // With the panel open, cancel just closes it and the shown result stays.
    if (m_IsShowSearchPanel) {
        HideSearchPanel();
        return;
    }
    BackToAll(false);
}

void PrizesTextSearch::onShowTopButton()
{
    if (SceneManager::Instance()->IsTransition() || m_isRunSearch)
        return;
    BackToAll(false);
}

void PrizesTextSearch::onIconButton()
{
    if (SceneManager::Instance()->IsTransition() || m_isRunSearch)
        return;
    // Passing true reloads the catalogue even when it is already shown whole, unlike
    // onShowTopButton.
    BackToAll(true);
}

void PrizesTextSearch::ShowAllFromTab()
{
    if (m_isRunSearch)
        return;
    // Closed first, because the result area is not updated while the panel is open.
    if (m_IsShowSearchPanel)
        HideSearchPanel();
    BackToAll(true);
}

void PrizesTextSearch::BackToAll(bool always)
{
    // The message for no hits gives way to the grid at once, before the answer comes. Otherwise,
    // unless always is set, there must be a tag or keyword search to leave.
    if (m_notHitShown) {
        m_notHitShown = false;
        m_gridShown = true;
    } else if (!always && !m_IsSearchByTag && !m_IsSearchByText) {
        return;
    }
    StartAll();
}
