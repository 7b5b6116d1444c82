// The prize list screen against the real local arcade: the catalogue loads through the splash,
// every tab and list shows its prizes, tiles show their records, a tap opens the play screen
// after the token check (or shows the server's refusal), the sales-hours notice, a large
// catalogue keeps its live tiles to the viewport, and the prize dialog. Screenshots of the
// dialog go to the test's output folder.
#include "AppHarness.h"
#include "ArcadeControl.h"
#include "TestIsolation.h"
#include "account/TokenCheck.h"
#include "analytics/Analytics.h"
#include "analytics/FirebaseAnalyticsUtil.h"
#include "api/ImageDownloader.h"
#include "api/NetworkManager.h"
#include "catalogue/PrizeDialog.h"
#include "catalogue/PrizeElement.h"
#include "catalogue/PrizeElementPool.h"
#include "catalogue/ScenePrizeList.h"
#include "catalogue/SelectPrizeData.h"
#include "chrome/SafeAreaPlugin.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "sound/SoundManager.h"
#include "startup/SceneSplash.h"
#include "storage/Preferences.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

class TstPrizeList : public QObject
{
    Q_OBJECT
    AppHarness h;
    ArcadeControl arcade;

    SceneManager *sm() const { return SceneManager::Instance(); }
    QString current() const
    {
        SceneBase *s = sm()->CurrentScene();
        return s ? s->Name() : QString();
    }
    ScenePrizeList *screen() const { return qobject_cast<ScenePrizeList *>(sm()->FindScene(QStringLiteral("ScenePrizeList"))); }
    PrizeList *grid() const { return screen() ? screen()->Grid() : nullptr; }
    QList<int> shownIds() const
    {
        QList<int> ids;
        for (int i = 0; i < grid()->PrizeCount(); ++i)
            ids.append(grid()->EntryAt(i)->data.prize_id);
        return ids;
    }
    bool idle() const
    {
        return screen() && screen()->isLoadPrizeElements() && grid()->IsInitialize() && !sm()->IsTransition();
    }
    void control(const QByteArray &verb, const QString &path, const QJsonObject &body = {})
    {
        const ArcadeControl::Reply r = arcade.call(verb, path, body);
        QVERIFY2(r.status == 200, qPrintable(path + QStringLiteral(": ") + QString::number(r.status)));
    }
    // Signs in with a stored token: the splash goes straight to the catalogue.
    void openCatalogue()
    {
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        Preferences::Save();
        sm()->CreateBootScene(QStringLiteral("SceneSplash"));
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("ScenePrizeList") && idle(); }, 30000));
    }
    // Views make their delegates without a QObject parent: search the item tree.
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
    // A chip of the tab's menu, scrolled into view first (the menu scrolls sideways).
    void clickMenuEntry(int index, int id)
    {
        QQuickItem *menu = findItem(h.window()->contentItem(), QStringLiteral("tabMenu"));
        QVERIFY(menu);
        QMetaObject::invokeMethod(menu, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 3 /* ListView.Contain */));
        clickName(QStringLiteral("menuEntry") + QString::number(id));
    }
    void clickName(const QString &name)
    {
        h.settle();
        QQuickItem *item = findItem(h.window()->contentItem(), name);
        QVERIFY2(item, qPrintable(name));
        h.click(item);
    }
    PrizeElement *placedTile(int index) const
    {
        return qobject_cast<PrizeElement *>(grid()->Layout()->PlacedElement(index));
    }
    static QString seedText(const QString &key)
    {
        QFile f(qEnvironmentVariable("CATCHOVA_SOURCE_DIR") + QStringLiteral("/arcade/seed/app.json"));
        f.open(QIODevice::ReadOnly);
        const QJsonObject strings = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("strings")).toObject();
        return strings.value(QStringLiteral("ja")).toObject().value(key).toString() + QLatin1Char('|')
               + strings.value(QStringLiteral("en")).toObject().value(key).toString();
    }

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
        // Noon in Japan today: inside the arcade's sales hours whenever the tests run.
        const QDate japanToday = QDateTime::currentDateTimeUtc().toOffsetFromUtc(9 * 3600).date();
        control("POST", QStringLiteral("/clock"), QJsonObject{{QStringLiteral("now"), QString(japanToday.toString(Qt::ISODate) + QStringLiteral("T12:00:00+09:00"))}});
        TokenCheck::Install();
        Analytics::ClearRecorded();
        PrizeList::IsScroll = false;
    }
    void cleanup()
    {
        h.tearDownApp({QStringLiteral("ScenePrizeList"), QStringLiteral("SceneGame"), QStringLiteral("SceneSplash")});
    }

    void catalogueLoadsAndTilesShowTheirRecords()
    {
        openCatalogue();
        QCOMPARE(grid()->PrizeCount(), 13);
        QCOMPARE(screen()->CurrentSearchType(), ScenePrizeList::All);
        QCOMPARE(sm()->HistoryCount(), 0); // the root of navigation
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_BOOTH_ID), -1);
        QVERIFY(h.stepUntil([&] { return !grid()->IsLoadingElements() && placedTile(0) && placedTile(0)->IsLoadImage(); }, 20000));
        // Entry 0 is prize 201 in booth 101 (100 points, 1 ticket); entry 1 is booth 102-1.
        PrizeElement *first = placedTile(0);
        QCOMPARE(first->PrizeName(), QStringLiteral("くまのぬいぐるみ（特大）"));
        QCOMPARE(first->BoothNumberText(), UiText::Get(QStringLiteral("st")).replace(QStringLiteral("{0}"), QStringLiteral("101")));
        QVERIFY(first->PointText().contains(QStringLiteral("100")));
        QVERIFY(first->TicketShown());
        QCOMPARE(first->TicketText(), QStringLiteral("1"));
        QVERIFY(!first->StateShown());
        QVERIFY(!first->BadgeShown());
        QVERIFY(placedTile(1)->BoothNumberText().contains(QStringLiteral("102-1")));
        // Booth 105 takes points only: no ticket line.
        QVERIFY(!placedTile(4)->TicketShown());
        // Loads are capped at 3 once the first page is up.
        QCOMPARE(PrizeElement::LimitLoadingElementCount(), 3);
        QCOMPARE(ImageDownloader::Instance()->LimitImageDownloadCount(), 3);
        QVERIFY(!screen()->SalesTimeShown());
        // The entry asked for the banners and the sales hours after the list.
        QCOMPARE(arcade.requestsTo(QStringLiteral("/1.0/events/")), 1);
        QCOMPARE(arcade.requestsTo(QStringLiteral("/prizes/salesTime/")), 1);
        QVERIFY(SoundManager::Instance()->IsBGMPlaying()); // the catalogue's music
        // Alice's offerwall earnings (30 and 0) are reported once, without the zero.
        int tapjoy = 0;
        for (const Analytics::Event &e : Analytics::ReproRecords(QStringLiteral("CHARGE_COMPLETE_TAPJOY"))) {
            ++tapjoy;
            QCOMPARE(e.params, (QJsonObject{{QStringLiteral("無料ポイント"), QStringLiteral("30")}}));
        }
        QCOMPARE(tapjoy, 1);
    }

    // The daily bonus chain hangs on hooks: the first entry runs it (login points after the
    // tickets); coming back from the play screen does not.
    void bonusChainRunsOnTheFirstEntryOnly()
    {
        QList<bool> calls;
        ScenePrizeList::s_ShowLoginBonusTicketsDialog = [&](bool loginPointShow) { calls.append(loginPointShow); };
        openCatalogue();
        QCOMPARE(calls, QList<bool>{true});
        QVERIFY(h.stepUntil([&] { return placedTile(0) && placedTile(0)->IsLoading(); }, 20000));
        h.click(placedTile(0));
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneGame") && !sm()->IsTransition(); }, 20000));
        const int listRequests = arcade.requestsTo(QStringLiteral("/1.0/prizes/?"));
        sm()->Transition(QStringLiteral("ScenePrizeList"));
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("ScenePrizeList") && !sm()->IsTransition(); }, 20000));
        QCOMPARE(calls, QList<bool>{true});
        QCOMPARE(arcade.requestsTo(QStringLiteral("/1.0/prizes/?")), listRequests); // the list is kept
        QCOMPARE(sm()->HistoryCount(), 0);
        QVERIFY(SoundManager::Instance()->IsBGMPlaying());
        ScenePrizeList::s_ShowLoginBonusTicketsDialog = {};
    }

    // An empty catalogue shows the picture the server names; a list with prizes hides it, an
    // empty one brings it back.
    void emptyCatalogueShowsThePicture()
    {
        control("POST", QStringLiteral("/faults"), {{QStringLiteral("path"), QStringLiteral("/1.0/prizes")}, {QStringLiteral("status"), 200},
                                                    {QStringLiteral("body"), QStringLiteral("{\"result\":true,\"data\":[]}")}});
        openCatalogue();
        QCOMPARE(grid()->PrizeCount(), 0);
        QVERIFY(h.stepUntil([&] { return screen()->IsShowMaintenanceImage(); }, 20000));
        QVERIFY(screen()->IsMaintenance());
        QVERIFY(!screen()->MaintenanceSource().isEmpty());
        QVERIFY(grid()->Layout()->height() > 100); // room for the picture
        screen()->searchFor(int(PrizeSearchData::Category), 3, QString());
        QVERIFY(h.stepUntil([&] { return idle() && shownIds() == QList<int>{206, 207}; }, 20000));
        QVERIFY(!screen()->IsShowMaintenanceImage());
        QVERIFY(!screen()->IsMaintenance());
        QCOMPARE(arcade.requestsTo(QStringLiteral("/prizes/notPrize")), 1);
    }

    void everyTabAndListShowsItsPrizes()
    {
        openCatalogue();
        // Category tab: all categories first (id 0, since none was chosen before).
        clickName(QStringLiteral("tabCategory"));
        QVERIFY(h.stepUntil([&] { return idle() && screen()->CurrentSearchType() == ScenePrizeList::Category; }, 20000));
        QCOMPARE(grid()->PrizeCount(), 13);
        const QVariantList entries = screen()->MenuEntries();
        QCOMPARE(entries.size(), 5);
        QCOMPARE(entries.first().toMap().value(QStringLiteral("id")).toInt(), 0);
        QVERIFY(entries.first().toMap().value(QStringLiteral("selected")).toBool());
        QCOMPARE(entries.first().toMap().value(QStringLiteral("caption")).toString(), UiText::Get(QStringLiteral("prize_search_03")));
        clickMenuEntry(3, 3);
        QVERIFY(h.stepUntil([&] { return idle() && shownIds() == QList<int>{206, 207}; }, 20000));
        QCOMPARE(screen()->CategoryTypeId(), 3);
        // Tapping the selected tab again asks for nothing.
        const int before = arcade.requestsTo(QStringLiteral("/prizes/category/"));
        clickName(QStringLiteral("tabCategory"));
        h.stepFor(500);
        QCOMPARE(arcade.requestsTo(QStringLiteral("/prizes/category/")), before);

        // Play-type tab, then play type 3.
        clickName(QStringLiteral("tabPlayType"));
        QVERIFY(h.stepUntil([&] { return idle() && screen()->CurrentSearchType() == ScenePrizeList::PlayType; }, 20000));
        QCOMPARE(screen()->MenuEntries().first().toMap().value(QStringLiteral("caption")).toString(), UiText::Get(QStringLiteral("prize_search_04")));
        clickMenuEntry(3, 3);
        QVERIFY(h.stepUntil([&] { return idle() && shownIds() == QList<int>{204, 205}; }, 20000));

        // Back to all: the category chosen before stays remembered.
        clickName(QStringLiteral("tabAll"));
        QVERIFY(h.stepUntil([&] { return idle() && screen()->CurrentSearchType() == ScenePrizeList::All && grid()->PrizeCount() == 13; }, 20000));
        clickName(QStringLiteral("tabCategory"));
        const bool remembered = h.stepUntil([&] { return idle() && shownIds() == QList<int>{206, 207}; }, 20000);
        QVERIFY2(remembered, qPrintable(QStringLiteral("%1 entries, tab %2, category %3").arg(grid()->PrizeCount()).arg(int(screen()->CurrentSearchType())).arg(screen()->CategoryTypeId())));
    }

    void searchesGoThroughOneRoutine_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QString>("logged");
        QTest::newRow("event") << int(PrizeSearchData::Event) << 1 << QString() << QList<int>{201, 203} << QStringLiteral("Event_1");
        QTest::newRow("popularity") << int(PrizeSearchData::Popular) << 2 << QString() << QList<int>{210, 212, 213} << QStringLiteral("Popular_2");
        QTest::newRow("category tag") << int(PrizeSearchData::Category) << 3 << QString() << QList<int>{206, 207} << QStringLiteral("Category_3");
        QTest::newRow("keyword") << int(PrizeSearchData::Text) << 0 << QStringLiteral("くま") << QList<int>{201} << QStringLiteral("くま");
        QTest::newRow("keyword with . / #") << int(PrizeSearchData::Text) << 0 << QStringLiteral("No.1 #ベア/") << QList<int>{203} << QStringLiteral("No.1 #ベア/");
        QTest::newRow("nothing found") << int(PrizeSearchData::Text) << 0 << QStringLiteral("zzz") << QList<int>{} << QStringLiteral("zzz");
    }
    void searchesGoThroughOneRoutine()
    {
        QFETCH(int, type);
        QFETCH(int, id);
        QFETCH(QString, keyword);
        QFETCH(QList<int>, ids);
        QFETCH(QString, logged);
        openCatalogue();
        Analytics::ClearRecorded();
        screen()->searchFor(type, id, keyword);
        QVERIFY(h.stepUntil([&] { return idle() && shownIds() == ids; }, 20000));
        QCOMPARE(screen()->CurrentSearchData().SearchType, PrizeSearchData::SearchTypes(type));
        const QList<Analytics::Event> &events = Analytics::RecordedEvents();
        const bool found = std::any_of(events.begin(), events.end(), [&](const Analytics::Event &e) {
            return e.params.value(QStringLiteral("item_id")).toString() == logged || e.params.value(QStringLiteral("search_term")).toString() == logged;
        });
        QVERIFY2(found, qPrintable(logged));
        // The search ends with the events step; then the indicator is gone.
        if (IBusyIndicator *i = sm()->Indicator())
            QVERIFY(h.stepUntil([&] { return !i->IsVisible(); }, 20000));
    }

    void failedListKeepsTheOldOneAndLeavesLoading()
    {
        openCatalogue();
        control("POST", QStringLiteral("/faults"), {{QStringLiteral("path"), QStringLiteral("/1.0/prizes/eventPrizes/*")},
                                                    {QStringLiteral("status"), 200}, {QStringLiteral("body"), QStringLiteral("{\"result\":false}")}});
        screen()->searchFor(int(PrizeSearchData::Event), 1, QString());
        QVERIFY(h.stepUntil([&] { return screen()->isLoadPrizeElements() && screen()->LastLoadFailed(); }, 20000));
        QCOMPARE(grid()->PrizeCount(), 13);
        if (IBusyIndicator *i = sm()->Indicator())
            QVERIFY(h.stepUntil([&] { return !i->IsVisible(); }, 20000));
    }

    void tapOpensThePlayScreenAfterTheTokenCheck()
    {
        openCatalogue();
        QVERIFY(h.stepUntil([&] { return placedTile(2) && placedTile(2)->IsLoading(); }, 20000));
        const int checks = arcade.requestsTo(QStringLiteral("/auth/checkToken"));
        // The third tile's lower half sits under the footer: tap its picture.
        PrizeElement *tile = placedTile(2);
        h.tapAt(tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 5)).toPoint());
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneGame") && !sm()->IsTransition(); }, 20000));
        QCOMPARE(arcade.requestsTo(QStringLiteral("/auth/checkToken")), checks + 1);
        QCOMPARE(SelectPrizeData::Instance().PrizeData.prize_id, 203);
        QCOMPARE(SelectPrizeData::Instance().PrizeData.booth_id, 103);
        // The catalogue's music stops on the way; the play screen starts the booth's own.
        QVERIFY(SoundManager::Instance()->IsBGMPlaying());
    }

    void tapDuringAFlingDoesNothing()
    {
        openCatalogue();
        QVERIFY(h.stepUntil([&] { return placedTile(0) && placedTile(0)->IsLoading(); }, 20000));
        PrizeList::IsScroll = true;
        PrizeList::activeTime = 0.05;
        placedTile(0)->onTapped();
        h.stepFor(600);
        QCOMPARE(current(), QStringLiteral("ScenePrizeList"));
        QVERIFY(!PrizeList::IsScroll); // fell back after 0.05 s of frames
    }

    void refusedTokenShowsTheServersMessage()
    {
        openCatalogue();
        QVERIFY(h.stepUntil([&] { return placedTile(0) && placedTile(0)->IsLoading(); }, 20000));
        control("POST", QStringLiteral("/accounts/1001"), {{QStringLiteral("status"), QStringLiteral("quit")}});
        h.click(placedTile(0));
        auto *dialog = DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>();
        QVERIFY(h.stepUntil([&] { return dialog->IsActive(); }, 20000));
        QVERIFY2(seedText(QStringLiteral("account_quit")).split(QLatin1Char('|')).contains(dialog->Description()), qPrintable(dialog->Description()));
        h.stepFor(600);
        QCOMPARE(current(), QStringLiteral("ScenePrizeList"));
        QVERIFY(!sm()->IsTransition());
    }

    void salesHoursCloseShowsTheNotice()
    {
        // 02:00 in Japan: outside shop hours of 10:00-23:00 (the arcade's own are the whole day).
        control("POST", QStringLiteral("/reset"), {{QStringLiteral("now"), QStringLiteral("2026-06-01T02:00:00+09:00")}});
        control("POST", QStringLiteral("/sales"), {{QStringLiteral("start"), QStringLiteral("10:00")}, {QStringLiteral("end"), QStringLiteral("23:00")}});
        openCatalogue();
        QVERIFY(screen()->SalesTimeShown());
        QString expected = UiText::Get(QStringLiteral("sales_time_announce_text"));
        expected.replace(QStringLiteral("{0}"), QStringLiteral("10:00")).replace(QStringLiteral("{1}"), QStringLiteral("23:00"));
        QCOMPARE(screen()->SalesTimeText(), expected);
        QVERIFY(h.find(QStringLiteral("salesNotice"))->isVisible());
        QCOMPARE(grid()->PrizeCount(), 13); // the catalogue is still shown
    }

    void openHoursShowNoNotice()
    {
        control("POST", QStringLiteral("/reset"), {{QStringLiteral("now"), QStringLiteral("2026-06-01T12:00:00+09:00")}});
        openCatalogue();
        QVERIFY(!screen()->SalesTimeShown());
        QVERIFY(!h.find(QStringLiteral("salesNotice"))->isVisible());
    }

    void largeCatalogueKeepsLiveTilesToTheViewport()
    {
        control("POST", QStringLiteral("/catalogue/fill"), {{QStringLiteral("count"), 3000}});
        openCatalogue();
        QCOMPARE(grid()->PrizeCount(), 3000);
        QQuickItem *flick = h.find(QStringLiteral("prizeFlick"));
        QVERIFY(flick);
        LoadReducedScrollLayout *layout = grid()->Layout();
        const qreal end = layout->height() - flick->height();
        const int liveAtTop = grid()->LiveTileCount();
        int maxLive = 0;
        // Fling down in steps of a third of the viewport, then jump back to the top.
        for (qreal y = 0; y <= end; y += flick->height() / 3) {
            flick->setProperty("contentY", y);
            h.step();
            maxLive = std::max(maxLive, grid()->LiveTileCount());
            const int first = layout->StartRowCount() * layout->ColumnCount();
            QVERIFY(layout->IsPlaced(first));
            QCOMPARE(qobject_cast<PrizeElement *>(layout->PlacedElement(first))->Entry().get(), grid()->EntryAt(first));
        }
        // The pool made at first use covers the window; flinging never grows it.
        QVERIFY2(maxLive == liveAtTop && maxLive <= std::max(20, layout->VisibleRowSize() * layout->ColumnCount()), qPrintable(QString::number(maxLive)));
        QVERIFY(layout->IsPlaced(2999));
        flick->setProperty("contentY", 0.0);
        h.step();
        QCOMPARE(layout->StartRowCount(), 0);
        QVERIFY(layout->IsPlaced(0));
        QCOMPARE(layout->PlacedCount(), layout->VisibleRowSize() * layout->ColumnCount());
        // Some generated entries carry animated badges and states: a placed one shows them.
        QVERIFY(h.stepUntil([&] { return !grid()->IsLoadingElements(); }, 30000));
    }

    // A phone turned with its notch to the left: the grid, the search bar, the tab menu and the
    // sales notice stay beside the notch and the home indicator, and the grid keeps four whole
    // columns in that width, however the insets and the turn come.
    void landscapeNotchKeepsContentInTheSafeArea_data()
    {
        QTest::addColumn<bool>("insetsFirst");
        QTest::newRow("insets known before the turn") << true;
        QTest::newRow("insets arriving after the turn") << false;
    }
    void landscapeNotchKeepsContentInTheSafeArea()
    {
        QFETCH(bool, insetsFirst);
        control("POST", QStringLiteral("/clock"), {{QStringLiteral("now"), QStringLiteral("2026-12-24T03:00:00+09:00")}});
        const QMarginsF upright(0, 47, 0, 34); // left, top, right, bottom held upright
        const auto restore = qScopeGuard([] { SafeAreaPlugin::Instance()->SetDevInsets({}); });
        if (insetsFirst)
            SafeAreaPlugin::Instance()->SetDevInsets(upright);
        openCatalogue();
        h.resize(QSize(975, 450));
        h.stepFor(500);
        if (!insetsFirst) {
            SafeAreaPlugin::Instance()->SetDevInsets(upright);
            h.stepFor(500);
        }
        // Turned: the top inset is on the left, the bottom one on the right.
        const QRectF safe = h.safeArea();
        QCOMPARE(safe, QRectF(47, 0, 975 - 47 - 34, 450));
        // Beside the insets; the grid's rows run on below the window.
        const auto withinSides = [&](QQuickItem *item) {
            const QRectF r = AppHarness::sceneRect(item);
            return r.left() >= safe.left() - 0.5 && r.right() <= safe.right() + 0.5;
        };
        for (const char *name : {"prizeFlick", "searchIconButton", "searchInput", "tabMenu", "salesNotice"}) {
            QQuickItem *item = h.find(QString::fromLatin1(name));
            QVERIFY2(item, name);
            QVERIFY2(withinSides(item), name);
        }
        LoadReducedScrollLayout *layout = grid()->Layout();
        QCOMPARE(layout->ColumnCount(), 4);
        QList<QRectF> row;
        for (int i = 0; i < 4; ++i) {
            QVERIFY(layout->IsPlaced(i));
            QQuickItem *tile = layout->PlacedElement(i);
            QVERIFY2(withinSides(tile), qPrintable(QString::number(i)));
            row.append(AppHarness::sceneRect(tile));
        }
        // Four tiles of one size side by side, using the width between the insets.
        for (int i = 1; i < 4; ++i) {
            QVERIFY(qAbs(row[i].width() - row[0].width()) < 0.5);
            QVERIFY(qAbs(row[i].height() - row[0].height()) < 0.5);
            QVERIFY(row[i].left() > row[i - 1].right());
        }
        QVERIFY2(row[3].right() - row[0].left() > 0.85 * safe.width(), qPrintable(QString::number(row[3].right() - row[0].left())));
    }

    void prizeDialogShowsPictureNameAndFreeText()
    {
        openCatalogue();
        PrizesResultData prize = grid()->EntryAt(0)->data; // 201, with its free text
        // A slow picture: the dialog waits for it.
        const QString path = QUrl(prize.prize_image_path).path();
        prize.prize_image_path += QStringLiteral("?slow");
        control("POST", QStringLiteral("/images/delay"), {{QStringLiteral("path"), path}, {QStringLiteral("ms"), 1500}});
        auto *dialog = DialogManager::Instance()->GetOrCreateDialog<PrizeDialog>();
        QVERIFY(dialog);
        dialog->SetItem(prize);
        dialog->SetPrizeInfo(prize);
        dialog->ShowDialog(false);
        h.stepFor(300);
        QVERIFY(!dialog->IsActive());
        QVERIFY(h.stepUntil([&] { return dialog->IsActive() && dialog->IsEndAnimation() && !dialog->IsLoadingInfo(); }, 20000));
        QVERIFY(!dialog->PictureSource().isEmpty());
        QCOMPARE(dialog->PrizeName(), QStringLiteral("くまのぬいぐるみ（特大）"));
        QVERIFY(dialog->PrizeInfoShown());
        QCOMPARE(dialog->PrizeInfo(), QStringLiteral("高さ約40cmの特大サイズです。"));
        h.stepFor(400);
        h.settle();
        QVERIFY(h.window()->grabWindow().save(TestIsolation::outputFolder() + QStringLiteral("/prize_dialog_portrait.png")));
        // Landscape lays the same content out along the height.
        h.resize({975, 450});
        h.stepFor(400);
        h.settle();
        QVERIFY(dialog->Landscape());
        QVERIFY(h.window()->grabWindow().save(TestIsolation::outputFolder() + QStringLiteral("/prize_dialog_landscape.png")));
        h.click(dialog->m_CloseButton);
        QVERIFY(h.stepUntil([&] { return !dialog->IsActive(); }, 5000));
    }

    // Tiles take one of three load slots after showing their texts: a fourth waits for a slot,
    // and one parked while waiting never takes one.
    void tileLoadsShareThreeSlots()
    {
        openCatalogue();
        QVERIFY(h.stepUntil([&] { return !grid()->IsLoadingElements(); }, 20000));
        QCOMPARE(PrizeElement::LoadingElementCount, 0);
        PrizeElementPool pool(h.screens(), 5);
        QVERIFY(h.stepUntil([&] { return pool.IsInitList(); }, 2000));
        QList<std::shared_ptr<PrizeEntry>> entries;
        for (int i = 0; i < 5; ++i) {
            PrizesResultData d = grid()->EntryAt(i)->data;
            // Pictures not seen before, each held back by the arcade for a second.
            const QString path = QStringLiteral("/images/tiles/%1.png").arg(900 + i);
            control("POST", QStringLiteral("/images/delay"), {{QStringLiteral("path"), path}, {QStringLiteral("ms"), 1000}});
            d.prize_image_path = arcade.origin().toString() + path;
            entries.append(std::make_shared<PrizeEntry>(PrizeEntry{d, false, false, {}, {}, false}));
        }
        const QList<PrizeElement *> tiles = pool.GetElements(5);
        for (int i = 0; i < 5; ++i) {
            tiles[i]->Bind(entries[i]);
            tiles[i]->OnActiveElement();
        }
        h.stepFor(100);
        QCOMPARE(PrizeElement::LoadingElementCount, 3);
        for (int i = 0; i < 5; ++i)
            QVERIFY(tiles[i]->IsLoading()); // texts first, for every tile
        QCOMPARE(tiles[0]->LoadingLevel(), 2);
        QCOMPARE(tiles[3]->LoadingLevel(), 1);
        QCOMPARE(tiles[4]->LoadingLevel(), 1);
        // The fifth is parked while it waits: it stops without a slot.
        tiles[4]->Unbind();
        QVERIFY(h.stepUntil([&] { return tiles[0]->IsLoadData(); }, 20000));
        QVERIFY(h.stepUntil([&] { return tiles[3]->LoadingLevel() >= 2; }, 5000));
        QVERIFY(h.stepUntil([&] { return tiles[3]->IsLoadData() && PrizeElement::LoadingElementCount == 0; }, 20000));
        QVERIFY(tiles[3]->IsLoadImage());
        QVERIFY(!entries[4]->isLoadData);
        QCOMPARE(tiles[4]->LoadingLevel(), 1);
        // Placed again, a loaded entry shows at once, without a new load.
        tiles[0]->Unbind();
        tiles[0]->Bind(entries[0]);
        tiles[0]->OnActiveElement();
        QCOMPARE(tiles[0]->LoadingLevel(), 3);
        QVERIFY(tiles[0]->IsLoadImage());
        QVERIFY(!tiles[0]->HasRunningLoad());
    }

    // The catalogue as people see it, for a look: both languages, both orientations, at the
    // top and scrolled down, with a generated catalogue (badges and booth states included).
    void screenshots_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("name");
        QTest::newRow("ja portrait") << 0 << QSize(450, 975) << QStringLiteral("catalogue_ja_portrait");
        QTest::newRow("en portrait") << 1 << QSize(450, 975) << QStringLiteral("catalogue_en_portrait");
        QTest::newRow("ja landscape") << 0 << QSize(975, 450) << QStringLiteral("catalogue_ja_landscape");
        QTest::newRow("en landscape") << 1 << QSize(975, 450) << QStringLiteral("catalogue_en_landscape");
    }
    void screenshots()
    {
        QFETCH(int, language);
        QFETCH(QSize, size);
        QFETCH(QString, name);
        h.resize(size);
        Preferences::SetInt(DF::PREFS_KEY_APP_LANGUAGE, language);
        Preferences::Save();
        Environment::Instance()->GetLocalizedText(true);
        UiText::NotifyChanged();
        control("POST", QStringLiteral("/catalogue/fill"), {{QStringLiteral("count"), 200}});
        openCatalogue();
        // Settled: no tile loading, and every tile's picture drawn (the provider answers on
        // its own thread).
        const auto picturesShown = [&] {
            LoadReducedScrollLayout *layout = grid()->Layout();
            for (int i = 0; i < grid()->PrizeCount(); ++i) {
                auto *tile = qobject_cast<PrizeElement *>(layout->PlacedElement(i));
                if (!tile || !tile->IsLoadImage())
                    continue;
                QQuickItem *picture = findItem(tile, QStringLiteral("tilePicture"));
                if (!picture || picture->property("status").toInt() != 1 /* Image.Ready */)
                    return false;
            }
            return true;
        };
        const auto settled = [&] {
            h.stepFor(300);
            return h.stepUntil([&] { return !grid()->IsLoadingElements() && picturesShown(); }, 20000);
        };
        QVERIFY(settled());
        h.stepFor(500);
        h.settle();
        QVERIFY(h.window()->grabWindow().save(TestIsolation::outputFolder() + QLatin1Char('/') + name + QStringLiteral("_top.png")));
        QQuickItem *flick = h.find(QStringLiteral("prizeFlick"));
        flick->setProperty("contentY", grid()->Layout()->ElementScale() * 7.4);
        QVERIFY(settled());
        h.stepFor(500);
        h.settle();
        QVERIFY(h.window()->grabWindow().save(TestIsolation::outputFolder() + QLatin1Char('/') + name + QStringLiteral("_scrolled.png")));
        Preferences::SetInt(DF::PREFS_KEY_APP_LANGUAGE, 0);
        Preferences::Save();
        Environment::Instance()->GetLocalizedText(true);
        UiText::NotifyChanged();
    }

    void prizeDialogWithoutPriceAsksForNoText()
    {
        openCatalogue();
        PrizesResultData prize = grid()->EntryAt(1)->data;
        prize.prize_play_point = 0;
        prize.prize_image_path.clear(); // no picture: it opens at once, without one
        const int before = arcade.requestsTo(QStringLiteral("/prizes/getPrizeDialogInfo"));
        auto *dialog = DialogManager::Instance()->GetOrCreateDialog<PrizeDialog>();
        dialog->SetItem(prize);
        dialog->SetPrizeInfo(prize);
        dialog->ShowDialog(false);
        QVERIFY(h.stepUntil([&] { return dialog->IsActive(); }, 5000));
        QVERIFY(!dialog->PrizeInfoShown());
        QVERIFY(dialog->PictureSource().isEmpty());
        QCOMPARE(arcade.requestsTo(QStringLiteral("/prizes/getPrizeDialogInfo")), before);
        // A refused free text hides its area.
        PrizesResultData unknown = prize;
        unknown.prize_play_point = 100;
        unknown.prize_id = 999999;
        dialog->SetPrizeInfo(unknown);
        QVERIFY(h.stepUntil([&] { return arcade.requestsTo(QStringLiteral("/prizes/getPrizeDialogInfo")) == before + 1 && !dialog->IsLoadingInfo(); }, 20000));
        QVERIFY(!dialog->PrizeInfoShown());
        dialog->CloseDialog(false);
        h.stepFor(300);
    }
};

QTEST_MAIN(TstPrizeList)
#include "tst_prizelist.moc"
