// The catalogue's search bar, event banners, pull to refresh and scroll-to-top against the
// real local arcade: keywords typed through the input method reach the arcade in full-width
// form, the no-hit panel, tag searches of every type from the top row and the panel, banner
// paging in virtual time and what a tap on a banner opens, the pull thresholds, the ticker
// of the sales-hours notice. Screenshots of the panels and the banners go to the output folder.
#include "AppHarness.h"
#include "ArcadeControl.h"
#include "TestIsolation.h"
#include "account/TokenCheck.h"
#include "analytics/Analytics.h"
#include "analytics/FirebaseAnalyticsUtil.h"
#include "api/NetworkManager.h"
#include "catalogue/EventImage.h"
#include "catalogue/PrizeCarousel.h"
#include "catalogue/PrizeElement.h"
#include "catalogue/PrizesSearchType.h"
#include "catalogue/PrizesTextSearch.h"
#include "catalogue/ReloadContents.h"
#include "catalogue/ScenePrizeList.h"
#include "catalogue/ScrollTopButton.h"
#include "dialogs/DialogManager.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "startup/SceneSplash.h"
#include "storage/Preferences.h"
#include "widgets/TextScroll.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {
// Takes every gated transition over and remembers it (the web screen needs a window system).
class RecordingGate : public ITransitionGate
{
public:
    // Kept in the order asked for. bannerLinks compares the whole list, so a second request from
    // one tap would fail as well.
    QStringList requested;
    // Answering true tells the caller that the gate has taken the transition, so the target scene
    // need not be built; only the name is kept.
    bool Intercept(const QString &nextSceneName, bool) override
    {
        requested.append(nextSceneName);
        return true;
    }
};
}

class TstSearch : public QObject
{
    Q_OBJECT
    AppHarness h;
    // One arcade serves the whole run: initTestCase starts it, init resets it before each test and
    // each data row, and cleanupTestCase stops it.
    ArcadeControl arcade;

    SceneManager *sm() const { return SceneManager::Instance(); }
    // Empty while there is no scene, so a wait on a scene name simply goes on.
    QString current() const
    {
        SceneBase *s = sm()->CurrentScene();
        return s ? s->Name() : QString();
    }
    // Looked up afresh on each call and null when the scene is not there. bar() and carousel()
    // pass that null on, so they can be polled while the scene is still coming up.
    ScenePrizeList *screen() const { return qobject_cast<ScenePrizeList *>(sm()->FindScene(QStringLiteral("ScenePrizeList"))); }
    PrizesTextSearch *bar() const { return screen() ? screen()->PrizeTextSearch() : nullptr; }
    PrizeCarousel *carousel() const { return screen() ? screen()->AdBanner() : nullptr; }
    // Unlike bar() and carousel() this needs the screen to exist; call it only after openCatalogue
    // or behind a check of screen(), as idle() does.
    PrizeList *grid() const { return screen()->Grid(); }
    // Ids in grid order, so comparing with a list checks the sorting as well as which prizes are
    // there.
    QList<int> shownIds() const
    {
        QList<int> ids;
        for (int i = 0; i < grid()->PrizeCount(); ++i)
            ids.append(grid()->EntryAt(i)->data.prize_id);
        return ids;
    }
    // The order of the terms matters: screen() guards the calls on it and on the grid, and bar()
    // guards the calls on the bar. A scene manager without an indicator counts as not busy.
    bool idle() const
    {
        return screen() && screen()->isLoadPrizeElements() && grid()->IsInitialize() && !sm()->IsTransition() && bar()
               && bar()->IsInitialized() && !bar()->isRunSearch() && !(sm()->Indicator() && sm()->Indicator()->IsVisible());
    }
    // Gives up after 20000 ms and returns false, so each caller has to check the result.
    bool waitIdle() { return h.stepUntil([&] { return idle(); }, 20000); }
    // Changes the arcade's own state through its control interface. Anything but status 200 fails
    // with the path and the status, for instance "/reset: 404".
    void control(const QByteArray &verb, const QString &path, const QJsonObject &body = {})
    {
        const ArcadeControl::Reply r = arcade.call(verb, path, body);
        QVERIFY2(r.status == 200, qPrintable(path + QStringLiteral(": ") + QString::number(r.status)));
    }
    // Signs in by storing a token, boots the splash scene and lets the app find its own way to the
    // catalogue. The token has to be saved before the boot, so that the splash scene starts with
    // it in place.
    void openCatalogue()
    {
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        Preferences::Save();
        sm()->CreateBootScene(QStringLiteral("SceneSplash"));
        // Both conditions are needed: the name shows that the splash scene has handed over, idle()
        // that the first list has been loaded and nothing is still moving.
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("ScenePrizeList") && idle(); }, 30000));
        // The entry's last step is the banners.
        QVERIFY(h.stepUntil([&] { return carousel() && carousel()->IsBeginUpate(); }, 20000));
    }
    // Depth first, the item itself before its children, so the first match in child order wins. It
    // follows the visual tree, which also reaches items made by delegates; a null start gives
    // null.
    static QQuickItem *findItem(QQuickItem *from, const QString &name)
    {
        if (!from)
            return nullptr;
        if (from->objectName() == name)
            return from;
        const QList<QQuickItem *> children = from->childItems();
        for (QQuickItem *c : children)
            if (QQuickItem *found = findItem(c, name))
                return found;
        return nullptr;
    }
    QQuickItem *item(const QString &name) const { return findItem(h.window()->contentItem(), name); }
    // Settles first so that the item is looked up and hit where it finally lies. An item scrolled
    // out of its view still counts as visible in Qt Quick, so callers bring such items into view
    // before they call this.
    void clickName(const QString &name)
    {
        h.settle();
        QQuickItem *i = item(name);
        QVERIFY2(i, qPrintable(name));
        QVERIFY2(i->isVisible(), qPrintable(name));
        h.click(i);
    }
    // Typing as an input method does it: a preedit first, then the committed text.
    void typeThroughInputMethod(const QString &preedit, const QString &commit)
    {
        // The field must already have the focus, so tap the search field first; the events below
        // are sent straight to the input and would not give it the focus.
        QQuickItem *input = item(QStringLiteral("searchInput"));
        QVERIFY(input);
        QVERIFY(input->hasActiveFocus());
        // Without a commit string the event only sets the composition: the letters show up in
        // preeditText and are not yet part of the text.
        QInputMethodEvent composing(preedit, {});
        QGuiApplication::sendEvent(input, &composing);
        h.step();
        QCOMPARE(input->property("preeditText").toString(), preedit);
        // An event made without arguments has an empty preedit, so sending it ends the composition
        // and puts the committed text in its place: "xiong" goes and "熊" comes.
        QInputMethodEvent committed;
        committed.setCommitString(commit);
        QGuiApplication::sendEvent(input, &committed);
        h.step();
    }
    void pressReturn()
    {
        // Sent to the window, which hands it to the item with the focus, so the search field must
        // still have it.
        QTest::keyClick(h.window(), Qt::Key_Return);
        h.step();
    }
    // The tests use 0 for Japanese and 1 for English. The choice is saved first, then the texts
    // are fetched, and only then is the change announced, so that whoever reacts to it reads the
    // new texts.
    void setLanguage(int language)
    {
        Preferences::SetInt(DF::PREFS_KEY_APP_LANGUAGE, language);
        Preferences::Save();
        Environment::Instance()->GetLocalizedText(true);
        UiText::NotifyChanged();
    }
    // A real drag on the grid: pressed and moved past the drag threshold, so the grid is
    // being dragged; the pull distance is then set on the grid as the finger would.
    QPoint m_dragAt;
    void beginDrag()
    {
        QQuickItem *flick = item(QStringLiteral("prizeFlick"));
        // Pressed in the middle and a third of the way down, which leaves room below for the
        // downward drag.
        m_dragAt = flick->mapToScene(QPointF(flick->width() / 2, flick->height() / 3)).toPoint();
        QTest::mousePress(h.window(), Qt::LeftButton, {}, m_dragAt);
        // Six moves of 10 pixels with a frame after each, 60 in all, let the view see a finger on
        // its way and take the drag over; a single jump would be less like one.
        for (int i = 1; i <= 6; ++i) {
            QTest::mouseMove(h.window(), m_dragAt + QPoint(0, 10 * i));
            h.step();
        }
        QVERIFY(h.stepUntil([&] { return flick->property("dragging").toBool(); }, 1000));
        // Remembers where the pointer now is: pressed at y 300, it stands at 360, and endDrag
        // releases there without a further move.
        m_dragAt += QPoint(0, 60);
    }
    // Needs a drag begun with beginDrag. The distance counts upwards from the content's origin:
    // with originY 0, a pull of 200 puts contentY at -200. Two frames pass before the caller reads
    // the state.
    void pullTo(qreal distance)
    {
        QQuickItem *flick = item(QStringLiteral("prizeFlick"));
        flick->setProperty("contentY", flick->property("originY").toReal() - distance);
        h.step();
        h.step();
    }
    // Releases at the point beginDrag left behind, so letting go adds no movement of its own to
    // the pull.
    void endDrag()
    {
        QTest::mouseRelease(h.window(), Qt::LeftButton, {}, m_dragAt);
        h.step();
    }
    ReloadContents *reload() const { return qobject_cast<ReloadContents *>(item(QStringLiteral("reloadContents"))); }

private Q_SLOTS:
    void initTestCase()
    {
        // The staging arcade: the analytics SDK logs only when told to.
        FirebaseAnalyticsUtil::SetEnableLogEventOverride(true);
        QString error;
        QVERIFY2(arcade.start(&error), qPrintable(error));
        SceneSplash::s_DeviceLocale = [] { return QLocale(QLocale::Japanese, QLocale::Japan); };
    }
    void cleanupTestCase() { arcade.stop(); }
    void init()
    {
        h.setUp();
        arcade.applyToApp();
        QVERIFY(arcade.reset());
        TokenCheck::Install();
        Analytics::ClearRecorded();
        PrizeList::IsScroll = false;
    }
    void cleanup()
    {
        setLanguage(0);
        h.tearDownApp({QStringLiteral("ScenePrizeList"), QStringLiteral("SceneGame"), QStringLiteral("SceneSplash")});
    }

    // Typed through the input method (preedit, then commit) and run with return: ".", "/" and
    // "#" reach the arcade as "．", "／" and "＃", and the hit line names the keyword.
    void keywordReachesTheArcadeInFullWidth()
    {
        openCatalogue();
        // The tap opens the panel in place of the grid and gives the input the focus that
        // typeThroughInputMethod asks for.
        clickName(QStringLiteral("searchFieldWrapper"));
        h.step();
        QVERIFY(bar()->IsShowSearchPanel());
        QVERIFY(item(QStringLiteral("searchPanel"))->isVisible());
        QVERIFY(!grid()->isVisible());
        QCOMPARE(bar()->cancelShown(), true);
        typeThroughInputMethod(QStringLiteral("No.1 #ベ"), QStringLiteral("No.1 #ベア/"));
        QCOMPARE(bar()->fieldText(), QStringLiteral("No.1 #ベア/"));
        pressReturn();
        QVERIFY(waitIdle());
        QCOMPARE(shownIds(), QList<int>{203});
        // The three full-width signs are the %EF%BC%8E, %EF%BC%83 and %EF%BC%8F parts; the space
        // stays an ordinary %20. Sent as they are, "/" would split the path and "#" would begin a
        // fragment, so the keyword would not arrive whole.
        QCOMPARE(arcade.requestsTo(QStringLiteral("/prizes/keywordSearch/No%EF%BC%8E1%20%EF%BC%83%E3%83%99%E3%82%A2%EF%BC%8F/")), 1);
        // Only the beginning of the path is given, enough to show that no request went out with
        // the half-width full stop.
        QCOMPARE(arcade.requestsTo(QStringLiteral("/prizes/keywordSearch/No.1")), 0);
        QVERIFY(!bar()->IsShowSearchPanel());
        QVERIFY(bar()->IsSearchByText());
        QVERIFY(bar()->resultLineShown());
        // The hit line and the field show the space as a no-break space, which keeps the keyword
        // from being broken there, while the request above carried a normal one.
        QVERIFY(bar()->resultLineText().contains(QStringLiteral("No.1\u00A0#ベア/")));
        QVERIFY(bar()->showTopShown());
        QCOMPARE(bar()->fieldText(), QStringLiteral("No.1\u00A0#ベア/"));
        QVERIFY(grid()->isVisible());
        // The way back lists every prize again.
        clickName(QStringLiteral("showTopButton"));
        QVERIFY(waitIdle());
        // 13 is the full stock after a reset; the other tests count on the same number.
        QCOMPARE(grid()->PrizeCount(), 13);
        QVERIFY(bar()->fieldText().isEmpty());
        QVERIFY(bar()->topTagsShown());
    }

    // Chinese through the input method, cut to the length limit as it is typed; the search
    // button runs it.
    void typedTextIsCutToTheLimit()
    {
        openCatalogue();
        clickName(QStringLiteral("searchFieldWrapper"));
        h.step();
        typeThroughInputMethod(QStringLiteral("xiong"), QStringLiteral("熊"));
        QCOMPARE(item(QStringLiteral("searchInput"))->property("text").toString(), QStringLiteral("熊"));
        // 0x718A is "熊" again. One is already in the field, so 1 + 40 = 41 characters are cut to
        // 30.
        const QString longText(40, QChar(0x718A));
        typeThroughInputMethod(QStringLiteral("x"), longText);
        QCOMPARE(bar()->fieldText().size(), 30);
        // The input is checked as well as the bar: the cut has to reach the text the user sees,
        // not just the copy that is searched for.
        QCOMPARE(item(QStringLiteral("searchInput"))->property("text").toString().size(), 30);
        clickName(QStringLiteral("searchButton"));
        QVERIFY(waitIdle());
        // The search ran with the cut keyword, 30 characters and not 41.
        QCOMPARE(bar()->CurrentSearchData().Keyword, QString(30, QChar(0x718A)));
        // Nothing is called that: the no-hit panel.
        QVERIFY(bar()->notHitShown());
    }

    // A keyword that finds nothing: the panel names it and the grid goes; its button opens
    // the search panel; cancel closes that, then cancel again lists everything.
    void noHitPanelAndBackToAll()
    {
        openCatalogue();
        // Started directly, as typing has its own tests. This path never opens the search panel,
        // so the no-hit panel is all that is on show.
        bar()->RunTextSearch(QStringLiteral("zzz"));
        QVERIFY(waitIdle());
        QVERIFY(bar()->notHitShown());
        QVERIFY(item(QStringLiteral("notHitPanel"))->isVisible());
        QVERIFY(!grid()->isVisible());
        QVERIFY(!bar()->topTagsShown());
        QVERIFY(!bar()->resultLineShown());
        // Built from the app's own text with the keyword put in for {0}, so a new wording does not
        // break the test.
        QString expected = UiText::Get(QStringLiteral("search_text_result_not_match_text"));
        expected.replace(QStringLiteral("{0}"), QStringLiteral("zzz"));
        QCOMPARE(item(QStringLiteral("notHitText"))->property("text").toString(), expected);
        QCOMPARE(item(QStringLiteral("notHitText"))->property("textFormat").toInt(), int(Qt::PlainText)); // a keyword is never markup
        clickName(QStringLiteral("notHitSearchButton"));
        QVERIFY(bar()->IsShowSearchPanel());
        clickName(QStringLiteral("searchCancelButton"));
        QVERIFY(!bar()->IsShowSearchPanel());
        // Cancelling the panel only closes it. The last search still stands, so its no-hit panel
        // is back, and it takes a second cancel to leave the search.
        QVERIFY(bar()->notHitShown());
        // Counted just before the tap, since opening the catalogue may already have asked for the
        // same list.
        const int lists = arcade.requestsTo(QStringLiteral("/1.0/prizes/?"));
        clickName(QStringLiteral("searchIconButton"));
        QVERIFY(waitIdle());
        QCOMPARE(arcade.requestsTo(QStringLiteral("/1.0/prizes/?")), lists + 1);
        QVERIFY(!bar()->notHitShown());
        QVERIFY(grid()->isVisible());
        QCOMPARE(grid()->PrizeCount(), 13);
    }

    // Every type of top tag runs its own list; a tag search shows the tag in the bar, an empty
    // placeholder and the hit count.
    void topTagsOfEveryType_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("path");
        // An empty list means that the row does not check the ids, not that no prizes are
        // expected.
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("all") << 0 << int(PrizeSearchData::All) << QStringLiteral("/1.0/prizes/?") << QList<int>{};
        QTest::newRow("category") << 1 << int(PrizeSearchData::Category) << QStringLiteral("/prizes/categoryprizes/1/") << QList<int>{};
        QTest::newRow("play type") << 2 << int(PrizeSearchData::PlayType) << QStringLiteral("/prizes/playtypeprizes/1/") << QList<int>{};
        QTest::newRow("event") << 3 << int(PrizeSearchData::Event) << QStringLiteral("/prizes/eventPrizes/1/") << QList<int>{201, 203};
        QTest::newRow("popular") << 4 << int(PrizeSearchData::Popular) << QStringLiteral("/prizes/popularPrizes/1/") << QList<int>{201, 203, 205, 208};
        // The encoded part is "くま" in UTF-8, a keyword search started by a tag.
        QTest::newRow("text") << 5 << int(PrizeSearchData::Text) << QStringLiteral("/prizes/keywordSearch/%E3%81%8F%E3%81%BE/") << QList<int>{201};
    }
    void topTagsOfEveryType()
    {
        QFETCH(int, index);
        QFETCH(int, type);
        QFETCH(QString, path);
        QFETCH(QList<int>, ids);
        openCatalogue();
        // One tag for each data row, at the indexes 0 to 5.
        QCOMPARE(bar()->topTags().size(), 6);
        h.settle();
        // The "browse" button follows the last tag.
        QQuickItem *last = item(QStringLiteral("topTag5"));
        QQuickItem *detail = item(QStringLiteral("showDetailButton"));
        QVERIFY(last && detail);
        QVERIFY(detail->x() > last->x() || detail->y() > last->y());
        // The first row asks for the same path as the plain list, so the test looks for one
        // request more than before and not for exactly one.
        const int before = arcade.requestsTo(path);
        if (index > 0) {
            // Scrolled into view first: the row scrolls sideways.
            QQuickItem *row = item(QStringLiteral("topPrizeTagList"));
            QQuickItem *tag = item(QStringLiteral("topTag") + QString::number(index));
            // Leaves 40 to the left of the tag. The max stops the row from going past its start: a
            // tag at 300 scrolls to 260, one at 30 to 0 and not to -10.
            row->setProperty("contentX", std::max(0.0, tag->x() - 40));
            h.settle();
        }
        clickName(QStringLiteral("topTag") + QString::number(index));
        QVERIFY(waitIdle());
        QCOMPARE(arcade.requestsTo(path), before + 1);
        QCOMPARE(int(screen()->CurrentSearchData().SearchType), type);
        if (!ids.isEmpty())
            QCOMPARE(shownIds(), ids);
        // A search for everything or by keyword has no tag to show in the bar, so the placeholder
        // stays; the other four types replace it with the tag.
        if (type == PrizeSearchData::All || type == PrizeSearchData::Text) {
            QVERIFY(!bar()->currentTagShown());
            QVERIFY(!bar()->placeholder().isEmpty());
        } else {
            QVERIFY(bar()->currentTagShown());
            QCOMPARE(bar()->currentTagCaption(), bar()->topTags().at(index).toMap().value(QStringLiteral("caption")).toString());
            QVERIFY(bar()->placeholder().isEmpty());
            QVERIFY(bar()->resultLineShown());
            QString line = UiText::Get(QStringLiteral("search_tag_result_text"));
            // The number in the line has to agree with the tiles in the grid, so it is taken from
            // there.
            line.replace(QStringLiteral("{0}"), QString::number(grid()->PrizeCount()));
            QCOMPARE(bar()->resultLineText(), PrizesTextSearch::ToStyledText(line));
            QVERIFY(item(QStringLiteral("currentSearchTag"))->isVisible());
        }
    }

    // The panel: the server's groups under their captions, then "see all" without one; a tag
    // of each group runs its list and closes the panel.
    void panelGroupsSearchByTag_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("path");
        // Group and index count from 0, the ids in the paths from 1: group 0, index 2 is category
        // 3. "See all" stands alone in the last group, hence 4 and 0.
        QTest::newRow("category 3") << 0 << 2 << int(PrizeSearchData::Category) << QStringLiteral("/prizes/categoryprizes/3/");
        QTest::newRow("play type 2") << 1 << 1 << int(PrizeSearchData::PlayType) << QStringLiteral("/prizes/playtypeprizes/2/");
        QTest::newRow("event 2") << 2 << 1 << int(PrizeSearchData::Event) << QStringLiteral("/prizes/eventPrizes/2/");
        QTest::newRow("popular 2") << 3 << 1 << int(PrizeSearchData::Popular) << QStringLiteral("/prizes/popularPrizes/2/");
        QTest::newRow("see all") << 4 << 0 << int(PrizeSearchData::All) << QStringLiteral("/1.0/prizes/?");
    }
    void panelGroupsSearchByTag()
    {
        QFETCH(int, group);
        QFETCH(int, index);
        QFETCH(int, type);
        QFETCH(QString, path);
        openCatalogue();
        const QVariantList groups = bar()->panelGroups();
        // Four groups from the server and the "see all" group after them.
        QCOMPARE(groups.size(), 5);
        QCOMPARE(groups.at(0).toMap().value(QStringLiteral("caption")).toString(), QStringLiteral("カテゴリ"));
        QVERIFY(!groups.last().toMap().value(QStringLiteral("hasCaption")).toBool());
        QCOMPARE(groups.last().toMap().value(QStringLiteral("tags")).toList().first().toMap().value(QStringLiteral("caption")).toString(),
                 UiText::Get(QStringLiteral("search_tag_search_all_button_text")));
        clickName(QStringLiteral("showDetailButton"));
        QVERIFY(bar()->IsShowSearchPanel());
        QVERIFY(!bar()->topTagsShown());
        // For example panelTag0_2 for the third tag of the first group.
        const QString name = QStringLiteral("panelTag%1_%2").arg(group).arg(index);
        QQuickItem *tag = item(name);
        QVERIFY(tag);
        QQuickItem *panelFlick = item(QStringLiteral("searchPanelFlick"));
        // Never below 0, because std::clamp needs its lower bound not to exceed the upper one:
        // content of 500 in a view of 600 would give -100.
        const qreal maxY = std::max(0.0, panelFlick->property("contentHeight").toReal() - panelFlick->height());
        // The first child of the view is its content item, so the mapped y is the place within the
        // content. With a tag at 700 and maxY 400, 700 - 100 = 600 is held to 400; a tag at 50
        // gives 0.
        panelFlick->setProperty("contentY", std::clamp(tag->mapToItem(panelFlick->childItems().first(), QPointF()).y() - 100, 0.0, maxY));
        const int before = arcade.requestsTo(path);
        clickName(name);
        // Checked before waiting: the panel closes with the tap itself and not when the list
        // arrives.
        QVERIFY(!bar()->IsShowSearchPanel());
        QVERIFY(waitIdle());
        QCOMPARE(arcade.requestsTo(path), before + 1);
        QCOMPARE(int(screen()->CurrentSearchData().SearchType), type);
        // Back closes an open panel before anything else (once the busy indicator is gone).
        if (IBusyIndicator *i = sm()->Indicator())
            QVERIFY(h.stepUntil([&] { return !i->IsVisible(); }, 20000));
        // Opened by a call, as only the closing by the back key matters here.
        bar()->ShowSearchPanel();
        QVERIFY(bar()->IsShowSearchPanel());
        sm()->NotifyBackKeyDown();
        h.step();
        h.step();
        QVERIFY(!bar()->IsShowSearchPanel());
    }

    // A keyword too long for the hit line is cut and ends in "..."; the wider landscape line
    // keeps more of it; a short one is kept whole. Markup in a keyword stays text.
    void longKeywordIsFittedToTheLine()
    {
        // FitTextSearchResult is static and gets the width it has to fit, so this test opens no
        // scene.
        const QString keyword = QStringLiteral("とてもながいなまえのくまのぬいぐるみとねこのクッションとうさぎのぬいぐるみとロボット");
        const qreal portrait = DF::PortraitSize.width() - 30;
        // The landscape line gets only 80 % of the width left after the margin, which must still
        // hold more than the portrait line.
        const qreal landscape = (DF::LandscapeSize.width() - 30) * 0.8;
        const QString narrow = PrizesTextSearch::FitTextSearchResult(keyword, 3, portrait, 46);
        const QString wide = PrizesTextSearch::FitTextSearchResult(keyword, 3, landscape, 46);
        QVERIFY(narrow.contains(QStringLiteral("...")));
        // The dots alone would not prove a cut, as they could follow the whole keyword; this shows
        // that some of it is gone.
        QVERIFY(!narrow.contains(keyword));
        QVERIFY(wide.size() > narrow.size());
        const QString whole = PrizesTextSearch::FitTextSearchResult(QStringLiteral("くま"), 3, portrait, 46);
        QVERIFY(!whole.contains(QStringLiteral("...")));
        QVERIFY(whole.contains(QStringLiteral("くま")));
        // The line is styled text with a colour for the keyword, so signs such as "<" in the
        // keyword have to be escaped, which the next case checks.
        QVERIFY(whole.contains(QStringLiteral("<font color=")));
        const QString markup = PrizesTextSearch::FitTextSearchResult(QStringLiteral("<b>x</b>"), 1, portrait, 46);
        QVERIFY2(markup.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")), qPrintable(markup));
    }

    // The tabs keep how they are drawn: the selected one, its menu and the chosen entry.
    void tabsFollowTheSelection()
    {
        openCatalogue();
        // Fetched once and used to the end, so the test also relies on the tabs outliving a change
        // of tab.
        auto *all = qobject_cast<PrizesSearchType *>(item(QStringLiteral("tabAll")));
        auto *category = qobject_cast<PrizesSearchType *>(item(QStringLiteral("tabCategory")));
        QVERIFY(all && category);
        QVERIFY(all->IsSelected());
        QVERIFY(!all->OpenerShown()); // the All tab has no menu
        QVERIFY(!category->IsSelected());
        clickName(QStringLiteral("tabCategory"));
        // Waits for the type too: idle() alone could still be answered by the state from before
        // the tap.
        QVERIFY(h.stepUntil([&] { return idle() && screen()->CurrentSearchType() == ScenePrizeList::Category; }, 20000));
        QVERIFY(category->IsSelected());
        QVERIFY(category->OpenerShown());
        QVERIFY(!all->IsSelected());
        QCOMPARE(category->Elements().size(), 5);
        // Until an entry is chosen the tab carries its own caption; after the choice below it
        // carries that of the entry.
        QCOMPARE(category->SearchTypeText(), UiText::Get(QStringLiteral("prize_search_03")));
        QQuickItem *menu = item(QStringLiteral("tabMenu"));
        // A list view makes only the entries in or near its view, so the entry is scrolled in
        // before it is looked up and tapped.
        QMetaObject::invokeMethod(menu, "positionViewAtIndex", Q_ARG(int, 2), Q_ARG(int, 3 /* ListView.Contain */));
        clickName(QStringLiteral("menuEntry2"));
        QVERIFY(waitIdle());
        QCOMPARE(category->CurrentSelectId(), 2);
        QCOMPARE(category->SearchTypeText(), QStringLiteral("フィギュア"));
        // Looked up again by name and not kept from before, since the list may make its entries
        // anew; entry 0 shows that the mark moved and was not merely added.
        QVERIFY(qobject_cast<PrizesSearchElement *>(item(QStringLiteral("menuEntry2")))->IsSelected());
        QVERIFY(!qobject_cast<PrizesSearchElement *>(item(QStringLiteral("menuEntry0")))->IsSelected());
    }

    // Three banners page 0 → 1 → 2 → 0 every 4 s of frame time; a swipe restarts the wait.
    void carouselPagesInVirtualTime()
    {
        openCatalogue();
        PrizeCarousel *c = carousel();
        QCOMPARE(c->EventCount(), 3);
        // Pages count from 0, so three banners end at page 2.
        QCOMPARE(c->maxPage(), 2);
        // Opening steps frames while it waits for the arcade, so under load the banners may have
        // paged already: count from a swipe back to the first.
        c->onPageChanged(0);
        QCOMPARE(c->page(), 0);
        QVERIFY(item(QStringLiteral("carouselArea"))->isVisible());
        // The preference is "1" while banners are shown; bannersWithoutPictures checks that it is
        // emptied when they go.
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_EVENTDIALOG), QStringLiteral("1"));
        // Counted from the swipe: at 3.9 s still page 0, at 4.1 s page 1, at 8.1 s page 2 and at
        // 12.1 s page 0 again, each check just past a turn.
        h.stepFor(3900, 100);
        QCOMPARE(c->page(), 0);
        h.stepFor(200, 100);
        QCOMPARE(c->page(), 1);
        h.stepFor(4000, 100);
        QCOMPARE(c->page(), 2);
        h.stepFor(4000, 100);
        QCOMPARE(c->page(), 0);
        // The view follows the page.
        QCOMPARE(item(QStringLiteral("carouselPages"))->property("currentIndex").toInt(), 0);
        h.stepFor(2000, 100);
        // Comes about 2 s into the wait. Without a restart the page would turn some 2 s later, but
        // 3.9 s on it is still 2; the turn at 4 s then wraps to 0.
        c->onPageChanged(2); // a swipe
        h.stepFor(3900, 100);
        QCOMPARE(c->page(), 2);
        h.stepFor(200, 100);
        QCOMPARE(c->page(), 0);
    }

    // Banners whose picture does not arrive are dropped; none at all turns the area off.
    void bannersWithoutPictures()
    {
        openCatalogue();
        PrizeCarousel *c = carousel();
        const QString origin = arcade.origin().toString();
        EventResultData good;
        good.image = origin + QStringLiteral("/images/banners/1.png");
        EventResultData missing;
        missing.image = origin + QStringLiteral("/images/banners/none.png");
        // New data puts the carousel back to not begun, and ShowAdBanner starts it again, so the
        // wait below cannot be met by the earlier banners.
        c->SetupEventData({good, missing});
        QVERIFY(!c->IsBeginUpate());
        c->ShowAdBanner(true);
        QVERIFY(h.stepUntil([&] { return c->IsBeginUpate(); }, 20000));
        // Two banners went in and one picture arrived; with a single page left, maxPage is 0 and
        // there is nothing to turn to.
        QCOMPARE(c->EventCount(), 1);
        QCOMPARE(c->maxPage(), 0);
        QCOMPARE(c->page(), 0);
        // Every picture missing: the carousel gives up and the preference is cleared.
        QSignalSpy gaveUp(c, &PrizeCarousel::OnDontShowCarousel);
        c->SetupEventData({missing});
        c->ShowAdBanner(true);
        QVERIFY(h.stepUntil([&] { return gaveUp.count() == 1; }, 20000));
        QVERIFY(!item(QStringLiteral("carouselArea"))->isVisible());
        QVERIFY(Preferences::GetString(DF::PREFS_KEY_EVENTDIALOG).isEmpty());
        // No banners at all: the same.
        c->SetupEventData({});
        c->ShowAdBanner(true);
        // No wait this time: with no picture to load, the signal comes within the call itself.
        QCOMPARE(gaveUp.count(), 2);
    }

    // Our subscription page opens in the app; other web links in the browser; the rest is
    // ignored.
    void bannerLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("inApp");
        QTest::addColumn<bool>("browser");
        // {web} is filled in by the test, since the app's web path is known only at run time.
        QTest::newRow("subscription") << QStringLiteral("{web}/subscription/index") << true << false;
        QTest::newRow("another page of ours") << QStringLiteral("{web}/rankings") << false << true;
        QTest::newRow("same page elsewhere") << QStringLiteral("https://example.com/subscription/index") << false << true;
        // Our address within the query must not make a foreign page count as ours; a plain search
        // of the link for it would fall for this.
        QTest::newRow("ours only in the query") << QStringLiteral("https://example.com/?u={web}/subscription/index") << false << true;
        QTest::newRow("empty") << QString() << false << false;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false << false;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false << false;
        QTest::newRow("app scheme") << QStringLiteral("catchova://booth/1") << false << false;
    }
    void bannerLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, inApp);
        QFETCH(bool, browser);
        openCatalogue();
        // Emptied so that the rows which expect no request do not find one from before.
        Preferences::SetString(DF::PREFS_RREQUEST_WEBVIEW, QString());
        link.replace(QStringLiteral("{web}"), Environment::Instance()->m_WebPath);
        QList<QUrl> opened;
        // Collects the links instead of starting a browser.
        NetworkManager::Instance()->m_OpenBrowser = [&](const QUrl &u) { opened.append(u); };
        RecordingGate gate;
        sm()->SetTransitionGate(&gate);
        const auto gated = sm()->m_IsGatedTarget;
        // Treats every target as gated, so the web screen's request surely reaches the gate and
        // the screen itself is not built.
        sm()->m_IsGatedTarget = [](const QString &) { return true; };
        EventImage *banner = qobject_cast<EventImage *>(item(QStringLiteral("eventImage0")));
        QVERIFY(banner);
        banner->setEventPath(link);
        h.click(banner);
        h.step();
        // Put back before the comparisons: a failing QCOMPARE returns at once, and the scene
        // manager would be left with a pointer to the local gate.
        sm()->m_IsGatedTarget = gated;
        sm()->SetTransitionGate(nullptr);
        QCOMPARE(gate.requested, inApp ? QStringList{QStringLiteral("SceneCustomWebView")} : QStringList{});
        // Only the path is stored, without the web path in front.
        QCOMPARE(Preferences::GetString(DF::PREFS_RREQUEST_WEBVIEW), inApp ? QStringLiteral("/subscription/index") : QString());
        QCOMPARE(opened, browser ? QList<QUrl>{QUrl(link)} : QList<QUrl>{});
    }

    // Pull distances: 200 of 240 fills 6 eighths and releasing does nothing; 240 arms, 230
    // disarms, release when armed reloads; landscape arms at 120 with banners, 200 without.
    void pullThresholds()
    {
        openCatalogue();
        ReloadContents *r = reload();
        QVERIFY(r);
        QCOMPARE(r->ReloadPosition(), 240.0);
        const int lists = arcade.requestsTo(QStringLiteral("/1.0/prizes/?"));
        beginDrag();
        QCOMPARE(r->CurrentReloadState(), ReloadContents::STATE_MOVING);
        pullTo(200);
        QCOMPARE(r->fill(), 200.0 / 240.0);
        // 200 / 240 of 8 eighths is 6.67; only full eighths count, so it is 6 and not 7.
        QCOMPARE(r->fillEighths(), 6);
        QVERIFY(!r->enableLoad());
        QVERIFY(r->pullHeight() > 200);
        endDrag();
        h.stepFor(1000);
        QCOMPARE(r->CurrentReloadState(), ReloadContents::STATE_NONE);
        // An unarmed release sends nothing, even after a second in which the view can spring back.
        QCOMPARE(arcade.requestsTo(QStringLiteral("/1.0/prizes/?")), lists);

        beginDrag();
        // Exactly the threshold is enough to arm.
        pullTo(240);
        QCOMPARE(r->CurrentReloadState(), ReloadContents::STATE_ENABLE_RELOAD);
        QVERIFY(r->enableLoad());
        QCOMPARE(r->fillEighths(), 8);
        // Arming is not kept: 10 less takes it back, and only the state at the moment of release
        // decides.
        pullTo(230);
        QCOMPARE(r->CurrentReloadState(), ReloadContents::STATE_MOVING);
        pullTo(260);
        QCOMPARE(r->CurrentReloadState(), ReloadContents::STATE_ENABLE_RELOAD);
        // Read before the release, because loading adds 120 to it at once.
        const int top = grid()->Layout()->PaddingTop();
        endDrag();
        QCOMPARE(r->CurrentReloadState(), ReloadContents::STATE_LOADING);
        QCOMPARE(grid()->Layout()->PaddingTop(), top + 120); // the tiles sit lower while loading
        // Loading ends with the arcade's answer, and with it the extra padding has to go again.
        QVERIFY(h.stepUntil([&] { return r->CurrentReloadState() == ReloadContents::STATE_NONE; }, 20000));
        QCOMPARE(grid()->Layout()->PaddingTop(), top);
        QCOMPARE(arcade.requestsTo(QStringLiteral("/1.0/prizes/?")), lists + 1);
        QVERIFY(waitIdle());

        h.resize({975, 450});
        h.stepFor(200);
        QCOMPARE(r->ReloadPosition(), 120.0);
        // Called directly, as if the carousel had given up; without banners the landscape
        // threshold goes from 120 to 200.
        screen()->OnDontShowCarousel();
        h.stepFor(200);
        QCOMPARE(r->ReloadPosition(), 200.0);
    }

    // Once scrolled past a screen the button fades in over 15 frames; from 10000 down it
    // brings the grid to the top in three frames.
    void scrollToTop()
    {
        // Before the catalogue is opened, so that its first list already holds the added prizes.
        control("POST", QStringLiteral("/catalogue/fill"), {{QStringLiteral("count"), 400}});
        openCatalogue();
        auto *button = qobject_cast<ScrollTopButton *>(item(QStringLiteral("scrollTopButton")));
        QQuickItem *flick = item(QStringLiteral("prizeFlick"));
        QVERIFY(button && flick);
        // Makes sure that 10000 is a real position in the list and not beyond its end, where the
        // view would spring back.
        QVERIFY(flick->property("contentHeight").toReal() > 10000 + flick->height());
        // Nine tenths of a screen is not yet past one, so the button stays away.
        flick->setProperty("contentY", flick->height() * 0.9);
        h.step();
        QVERIFY(!button->IsShow());
        flick->setProperty("contentY", 10000.0);
        // 16 frames at 60 a second, one more than the 15 of the fade, so it is surely over.
        h.stepFor(16 * 1000.0 / 60.0);
        QVERIFY(button->IsShow());
        QCOMPARE(button->imageOpacity(), 1.0);
        QCOMPARE(button->offset(), 0.0);
        clickName(QStringLiteral("scrollTopButton"));
        h.step();
        // Steps of 3750: 10000, 6250, 2500, and the third would reach -1250 but stops at 0.
        QCOMPARE(flick->property("contentY").toReal(), 10000.0 - 3750);
        h.step();
        QCOMPARE(flick->property("contentY").toReal(), 10000.0 - 7500);
        h.step();
        QCOMPARE(flick->property("contentY").toReal(), 0.0);
        h.step();
        // The frame after the arrival ends the run; from then on the button can fade out.
        QVERIFY(!button->RunningScrollTop());
        h.stepFor(500);
        QVERIFY(!button->IsShow());
    }

    // The end of this list is less than a screen down: with a view of 800 and content of 1500 it
    // lies at 700. Even scrolled all the way, the button has no reason to appear.
    void scrollToTopNeverShowsOnAShortList()
    {
        openCatalogue();
        screen()->searchFor(int(PrizeSearchData::Category), 3, QString());
        QVERIFY(waitIdle());
        QCOMPARE(grid()->PrizeCount(), 2);
        auto *button = qobject_cast<ScrollTopButton *>(item(QStringLiteral("scrollTopButton")));
        QQuickItem *flick = item(QStringLiteral("prizeFlick"));
        QVERIFY(flick->property("contentHeight").toReal() < 2 * flick->height());
        flick->setProperty("contentY", flick->property("contentHeight").toReal() - flick->height());
        h.stepFor(500);
        QVERIFY(!button->IsShow());
    }

    // The sales-hours notice scrolls in portrait, where it does not fit, and stands still in
    // landscape, where it does.
    void noticeScrollsOnlyWhenItDoesNotFit()
    {
        control("POST", QStringLiteral("/reset"), {{QStringLiteral("now"), QStringLiteral("2026-06-01T02:00:00+09:00")}});
        control("POST", QStringLiteral("/sales"), {{QStringLiteral("start"), QStringLiteral("10:00")}, {QStringLiteral("end"), QStringLiteral("23:00")}});
        openCatalogue();
        auto *ticker = qobject_cast<TextScroll *>(item(QStringLiteral("salesNoticeText")));
        QVERIFY(ticker);
        h.settle();
        QVERIFY(ticker->textWidth() > ticker->width());
        QVERIFY(ticker->isScroll());
        const qreal before = ticker->offset();
        h.stepFor(1000, 100);
        QCOMPARE(ticker->offset() - before, 60.0);
        // A wide turned window: the notice has the header's room between the brand and the tabs.
        h.resize({2000, 450});
        h.stepFor(200);
        h.settle();
        QVERIFY(ticker->textWidth() < ticker->width());
        QVERIFY(!ticker->isScroll());
        h.stepFor(1000, 100);
        QCOMPARE(ticker->shift(), 0.0);
    }

    // For a look: the search panel, the no-hit panel and the banners, in Japanese and
    // English, portrait and landscape.
    void screenshots_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("name");
        QTest::newRow("ja portrait") << 0 << QSize(450, 975) << QStringLiteral("ja_portrait");
        QTest::newRow("en portrait") << 1 << QSize(450, 975) << QStringLiteral("en_portrait");
        QTest::newRow("ja landscape") << 0 << QSize(975, 450) << QStringLiteral("ja_landscape");
        QTest::newRow("en landscape") << 1 << QSize(975, 450) << QStringLiteral("en_landscape");
    }
    void screenshots()
    {
        QFETCH(int, language);
        QFETCH(QSize, size);
        QFETCH(QString, name);
        // Size and language come before the catalogue, so that it is built in them from the start.
        h.resize(size);
        setLanguage(language);
        openCatalogue();
        // Lets 1.5 s of frames pass so that fades are over, then saves a file such as
        // search_panel_ja_portrait.png. A failed save ends only this lambda, but the row still
        // counts as failed.
        const auto shot = [&](const QString &what) {
            h.stepFor(1500, 50);
            h.settle();
            QVERIFY(h.window()->grabWindow().save(TestIsolation::outputFolder() + QStringLiteral("/search_") + what + QLatin1Char('_') + name + QStringLiteral(".png")));
        };
        shot(QStringLiteral("carousel"));
        beginDrag();
        // Three quarters of the threshold, 180 of 240 in portrait, shows a partly filled sign
        // without arming, so the release below loads nothing.
        pullTo(reload()->ReloadPosition() * 0.75);
        h.settle();
        QVERIFY(h.window()->grabWindow().save(TestIsolation::outputFolder() + QStringLiteral("/search_pull_") + name + QStringLiteral(".png")));
        pullTo(0);
        endDrag();
        h.stepFor(500);
        clickName(QStringLiteral("searchFieldWrapper"));
        QVERIFY(bar()->IsShowSearchPanel());
        shot(QStringLiteral("panel"));
        bar()->HideSearchPanel();
        bar()->RunTextSearch(QStringLiteral("ぬいぐるみ"));
        QVERIFY(waitIdle());
        shot(QStringLiteral("hits"));
        bar()->RunTextSearch(QStringLiteral("unicorn"));
        QVERIFY(waitIdle());
        shot(QStringLiteral("nohit"));
        // Leaves the no-hit result for the full list; the top tags are shown again then, and the
        // tap on topTag1 needs them visible.
        bar()->onIconButton();
        QVERIFY(waitIdle());
        clickName(QStringLiteral("topTag1"));
        QVERIFY(waitIdle());
        QVERIFY(bar()->currentTagShown());
        shot(QStringLiteral("tag"));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the moc result has to be included after it
// or the program would not link.
QTEST_MAIN(TstSearch)
#include "tst_search.moc"
