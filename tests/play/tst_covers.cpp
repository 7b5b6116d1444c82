// Play-screen parts in virtual time: the cover and its auto-hide, the idle countdown and the
// orientation layout.
#include "AppHarness.h"
#include "frame/FrameDriver.h"
#include "frame/SceneManager.h"
#include "play/CountDownTimer.h"
#include "play/CoverImage.h"
#include "play/DevCovers.h"
#include "play/GameOrientation.h"
#include "play/OrientationImages.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

// Each cover test drives the CoverImage of a fresh preview and moves time on by hand with steps,
// so limits can be checked a few milliseconds to either side. The timer test steps FrameDriver
// directly, and the layout tests build their own GameOrientation.
class TstCovers : public QObject
{
    Q_OBJECT
    AppHarness h;
    // A QPointer, so cleanup can delete it even when ShowIn gave nothing or the item has already
    // gone.
    QPointer<QQuickItem> preview;
    CoverImage *cover = nullptr;

    // The pictures on screen now; a cover type without a sprite is passed over. The tests use the
    // count to show that two pictures are not up together.
    QList<QQuickItem *> visibleSprites() const
    {
        QList<QQuickItem *> out;
        for (CoverTypeSprite *s : cover->CoverList())
            if (s->m_CoverSprite && s->m_CoverSprite->isVisible())
                out << s->m_CoverSprite;
        return out;
    }
    // Frames of 10 ms, fine enough for checks placed 20 to 40 ms away from the 1.5 s limit.
    void steps(double ms) { h.stepFor(ms, 10); }

private Q_SLOTS:
    void initTestCase() { AppHarness::engine(); }
    void init()
    {
        h.setUp();
        // The preview starts without a cover, and each test raises its own through UpdateCover.
        preview = DevCovers::ShowIn(h.window()->contentItem(), QStringLiteral("None"));
        QVERIFY(preview);
        cover = preview->property("cover").value<CoverImage *>();
        QVERIFY(cover);
    }
    void cleanup()
    {
        // The preview sits in the harness window, so it goes before the window is torn down.
        delete preview;
        h.tearDown();
    }

    // SOLD_OUT is the one row with a title. PAUSE is a real type that shows nothing, so it is
    // expected to look the same as None.
    void coverShowsOnlyItsPicture_data()
    {
        QTest::addColumn<CoverTypes>("type");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("title");
        QTest::newRow("None") << CoverTypes::None << false << false;
        QTest::newRow("DISCONNECT") << CoverTypes::DISCONNECT << true << false;
        QTest::newRow("LOSE") << CoverTypes::LOSE << true << false;
        QTest::newRow("MAINTE") << CoverTypes::MAINTE << true << false;
        QTest::newRow("GAME_START") << CoverTypes::GAME_START << true << false;
        QTest::newRow("TIMER_OVER") << CoverTypes::TIMER_OVER << true << false;
        QTest::newRow("WIN") << CoverTypes::WIN << true << false;
        QTest::newRow("PAUSE has no picture") << CoverTypes::PAUSE << false << false;
        QTest::newRow("SOLD_OUT") << CoverTypes::SOLD_OUT << true << true;
        QTest::newRow("REPLENISH") << CoverTypes::REPLENISH << true << false;
    }
    void coverShowsOnlyItsPicture()
    {
        QFETCH(CoverTypes, type);
        QFETCH(bool, shown);
        QFETCH(bool, title);
        // Start from another cover so hiding is tested too.
        cover->UpdateCover(CoverTypes::SOLD_OUT, false, true);
        QVERIFY(cover->isVisible());
        // Both values of the flag must give the same result: it may not bring up the title on
        // another cover, nor may SOLD_OUT lose its title without it.
        for (bool soldOutFlag : {false, true}) {
            cover->UpdateCover(type, false, soldOutFlag);
            QCOMPARE(cover->isVisible(), shown);
            // A type without a picture is reported as None: after UpdateCover(PAUSE) ShownType is
            // None, not PAUSE.
            QCOMPARE(cover->ShownType(), shown ? type : CoverTypes::None);
            QCOMPARE(visibleSprites().size(), shown ? 1 : 0);
            QCOMPARE(cover->m_CoverTitle->isVisible(), title);
            QCOMPARE(cover->titleText().contains(QStringLiteral("完売")), title);
        }
        cover->HideCover();
        QVERIFY(!cover->isVisible());
    }

    void soldOutMessageIsRichText()
    {
        cover->UpdateCover(CoverTypes::SOLD_OUT, false, true);
        const QString t = cover->titleText();
        QVERIFY2(t.contains(QStringLiteral("<font color=\"#FF0066\">完売</font>"), Qt::CaseInsensitive), qPrintable(t));
        // Qt rich text has no color or size tags, so the message must reach the text item with
        // font and br tags instead.
        QVERIFY2(!t.contains(QStringLiteral("<color")) && !t.contains(QStringLiteral("<size")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("<br>")));
    }

    void autoHideAfterOneAndAHalfSeconds_data()
    {
        QTest::addColumn<CoverTypes>("type");
        QTest::addColumn<bool>("autoHide");
        QTest::newRow("LOSE auto") << CoverTypes::LOSE << true;
        QTest::newRow("GAME_START auto") << CoverTypes::GAME_START << true;
        QTest::newRow("TIMER_OVER auto") << CoverTypes::TIMER_OVER << true;
        QTest::newRow("WIN stays") << CoverTypes::WIN << false;
        QTest::newRow("MAINTE stays") << CoverTypes::MAINTE << false;
    }
    void autoHideAfterOneAndAHalfSeconds()
    {
        QFETCH(CoverTypes, type);
        QFETCH(bool, autoHide);
        cover->UpdateCover(type, autoHide, false);
        // 1480 ms is just short of the 1.5 s limit and the next 40 ms make 1520, just past it. The
        // last 10 s show that a cover without auto-hide stays, and that a hidden one does not come
        // back.
        steps(1480);
        QVERIFY(cover->isVisible());
        steps(40);
        QCOMPARE(cover->isVisible(), !autoHide);
        steps(10000);
        QCOMPARE(cover->isVisible(), !autoHide);
    }

    // The hide belongs to the moment it was asked for, not to the cover. LOSE starts it at 0 and
    // SOLD_OUT replaces the picture at 700 ms without cancelling it: at 1460 ms the new cover is
    // still up, at 1520 ms it is gone, although it asked for no auto-hide itself.
    void pendingAutoHideHidesALaterCover()
    {
        cover->UpdateCover(CoverTypes::LOSE, true, false);
        steps(700);
        cover->UpdateCover(CoverTypes::SOLD_OUT, false, true);
        QCOMPARE(cover->ShownType(), CoverTypes::SOLD_OUT);
        steps(760);
        QVERIFY(cover->isVisible());
        steps(60); // the LOSE cover's 1.5 s are over
        QVERIFY(!cover->isVisible());
    }

    // Had PAUSE started a hide at 0, it would take the WIN cover down at 1500 ms. The check comes
    // at 2500 ms, well after that.
    void autoHideOfTypeWithoutPictureSchedulesNothing()
    {
        cover->UpdateCover(CoverTypes::PAUSE, true, false);
        steps(500);
        cover->UpdateCover(CoverTypes::WIN, false, false);
        steps(2000);
        QVERIFY(cover->isVisible());
    }

    void idleTimerFiresAtItsLimit()
    {
        QObject owner;
        CountDownTimer *t = CountDownTimer::CreateTimer(&owner, 180);
        // One timer per owner: asking again gives back the same object, so a handler set on it
        // stays in use.
        QCOMPARE(CountDownTimer::CreateTimer(&owner, 180), t); // reused
        int fired = 0;
        t->OnTimeOut = [&] { ++fired; };
        QVERIFY(!t->IsRun());
        FrameDriver &fd = FrameDriver::instance();
        fd.stepFor(1000, 100);
        QCOMPARE(t->ElapsedTime(), 0.0); // not started
        t->StartTimer();
        fd.stepFor(179000, 100);
        QCOMPARE(fired, 0);
        // 1790 frames of 0.1 s leave 1 s of 180. The sum of such steps is not exact in binary,
        // hence the tolerance.
        QVERIFY(qAbs(t->RemainingTime() - 1.0) < 1e-6);
        // Restarting must clear the 179 s already counted; otherwise the next 179.9 s would run
        // past the limit and fire.
        t->RestartTimer();
        fd.stepFor(179900, 100);
        QCOMPARE(fired, 0);
        QVERIFY(!t->IsOver());
        fd.stepFor(200, 100);
        // The limit falls within these two frames. Rounding in the summed time decides whether one
        // or both of them fire, so the exact count is left open.
        QVERIFY(fired >= 1);
        QVERIFY(t->IsOver());
        QCOMPARE(t->RemainingTime(), 0.0);
        // Keeps firing every frame until stopped.
        const int before = fired;
        fd.stepFor(500, 100);
        // 500 ms in frames of 100 ms is five frames, and so five more calls.
        QCOMPARE(fired, before + 5);
        t->StopTimer();
        fd.stepFor(500, 100);
        QCOMPARE(fired, before + 5);
        t->ResetTimer();
        QVERIFY(!t->IsRun());
        // After a reset the full limit is left again and the timer stands still until StartTimer.
        QCOMPARE(t->RemainingTime(), 180.0);
        // A new limit through CreateTimer starts from zero, stopped.
        t->StartTimer();
        fd.stepFor(1000, 100);
        QCOMPARE(CountDownTimer::CreateTimer(&owner, 30), t);
        QCOMPARE(t->ElapsedTime(), 0.0);
        QCOMPARE(t->LimitTime(), 30.0);
        QVERIFY(!t->IsRun());
    }

    // With no owner given, the timer gets a parent object of its own. Deleting that holder takes
    // the timer with it, as a QObject deletes its children.
    void timerWithoutOwnerHasAHolder()
    {
        CountDownTimer *t = CountDownTimer::CreateTimer(nullptr, 5);
        QVERIFY(t->parent());
        QCOMPARE(t->parent()->objectName(), QStringLiteral("CountDownTimer"));
        delete t->parent();
    }

    void orientationImagesPickByOrientation()
    {
        const OrientationImages img{QUrl(QStringLiteral("p.png")), QUrl(QStringLiteral("l.png"))};
        // Here true means portrait. UpdateLayout takes its flag the other way round, true for
        // landscape, so the two must not be mixed up.
        QCOMPARE(img[true], QUrl(QStringLiteral("p.png")));
        QCOMPARE(img[false], QUrl(QStringLiteral("l.png")));
        QCOMPARE(img[DeviceOrientation::LandscapeLeft], QUrl(QStringLiteral("l.png")));
        QCOMPARE(img[DeviceOrientation::Portrait], QUrl(QStringLiteral("p.png")));
        QCOMPARE(img[Qt::LandscapeOrientation], QUrl(QStringLiteral("l.png")));
        QCOMPARE(img[Qt::InvertedLandscapeOrientation], QUrl(QStringLiteral("l.png")));
        QCOMPARE(img[Qt::InvertedPortraitOrientation], QUrl(QStringLiteral("p.png")));
        // PrimaryOrientation is neither portrait nor landscape; it falls to the portrait picture.
        QCOMPARE(img[Qt::PrimaryOrientation], QUrl(QStringLiteral("p.png")));
    }

    void layoutAppliesMarginsAndPictures()
    {
        GameOrientation o;
        QQuickItem info, content, prize, charge;
        // prize starts with a string in pressedSource and charge has no such property at all; both
        // must end up holding the picture's URL.
        prize.setProperty("pressedSource", QString());
        o.m_InfoGroup = &info;
        o.m_ContentGroup = &content;
        o.m_PrizeButton = &prize;
        o.m_ChargeButton = &charge;
        o.m_PrizeImagePressed = {QUrl(QStringLiteral("prize_p")), QUrl(QStringLiteral("prize_l"))};
        o.m_ChargeImagePressed = {QUrl(QStringLiteral("charge_p")), QUrl(QStringLiteral("charge_l"))};
        o.UpdateLayout(true);
        QCOMPARE(o.CurrentAnimName(), QStringLiteral("GameLandscape"));
        QCOMPARE(o.InfoMargins(), (LayoutMargins{3, 3, 3, 3}));
        // leftPadding comes from the first pair of values and topPadding from the second: {20, 20,
        // 0, 0} gives 20 on the left, and the portrait info margins {0, 0, 3, 3} give 0 on the
        // left and 3 on top.
        QCOMPARE(o.ContentMargins(), (LayoutMargins{20, 20, 0, 0}));
        QCOMPARE(info.property("leftPadding").toDouble(), 3.0);
        QCOMPARE(content.property("leftPadding").toDouble(), 20.0);
        QCOMPARE(prize.property("pressedSource").toUrl(), QUrl(QStringLiteral("prize_l")));
        QCOMPARE(charge.property("pressedSource").toUrl(), QUrl(QStringLiteral("charge_l")));
        // Turning back must clear the landscape values, not just add the portrait ones: the left
        // padding goes from 3 to 0.
        o.UpdateLayout(false);
        QCOMPARE(o.CurrentAnimName(), QStringLiteral("GamePortrait"));
        QCOMPARE(o.InfoMargins(), (LayoutMargins{0, 0, 3, 3}));
        QCOMPARE(o.ContentMargins(), (LayoutMargins{0, 0, 0, 0}));
        QCOMPARE(info.property("topPadding").toDouble(), 3.0);
        QCOMPARE(info.property("leftPadding").toDouble(), 0.0);
        QCOMPARE(prize.property("pressedSource").toUrl(), QUrl(QStringLiteral("prize_p")));
    }

    // The animator stays on for the 0.4 s animation plus 0.1 s. The second rotation starts at 300
    // ms, so the end moves from 500 to 800 ms: still on at 600 and 750, off at 850. If the first
    // rotation's end were not dropped, the check at 600 ms would fail.
    void animatorStaysOnUntilTheLastRotationHasPlayed()
    {
        GameOrientation o;
        o.setProperty("animationLength", 0.4);
        o.UpdateLayout(true);
        QVERIFY(o.AnimatorEnabled());
        steps(300);
        o.UpdateLayout(false); // rotated again before the first finished
        steps(300);            // the first would have ended at 0.5 s
        QVERIFY(o.AnimatorEnabled());
        steps(150);            // 0.45 s into the second: played, 0.1 s grace still running
        QVERIFY(o.AnimatorEnabled());
        steps(100);
        QVERIFY(!o.AnimatorEnabled());
        QCOMPARE(o.CurrentAnimName(), QStringLiteral("GamePortrait"));
    }

    void queueCountTakesTheAudienceTextSize()
    {
        QQmlComponent c(AppHarness::engine());
        // The audience text is fitted into 120 by 40 from a size of 80, so its drawn size has to
        // come out smaller than the size it was given.
        c.setData("import QtQuick\nItem { width: 300; height: 100\n"
                  " Text { objectName: \"aud\"; width: 120; height: 40; text: \"9999 watching now\"; font.pixelSize: 80; fontSizeMode: Text.Fit; minimumPixelSize: 4 }\n"
                  " Text { objectName: \"ent\"; text: \"12\"; font.pixelSize: 80 } }",
                  QUrl(QStringLiteral("qrc:/covers-test/Counts.qml")));
        std::unique_ptr<QObject> root(c.create());
        QVERIFY2(root, qPrintable(c.errorString()));
        auto *item = qobject_cast<QQuickItem *>(root.get());
        // This sets the visual parent; root still owns the item and deletes it at the end of the
        // test, before cleanup takes the window down.
        item->setParentItem(h.window()->contentItem());
        GameOrientation o;
        o.m_AudienceText = item->findChild<QQuickItem *>(QStringLiteral("aud"));
        o.m_EntryText = item->findChild<QQuickItem *>(QStringLiteral("ent"));
        o.setProperty("canvasScaleFactor", 2.0);
        // The fitted size exists once the text has been laid out, so the window settles and one
        // more frame runs before the sizes are read.
        h.settle();
        h.step();
        QVERIFY(o.CurrentTextSize() > 0);
        QVERIFY(o.CurrentTextSize() < 80);
        // The queue count gets the fitted size divided by the canvas scale of 2, in whole pixels:
        // 31 would give 15. The lower bound of 1 is there because a font cannot have a pixel size
        // of 0.
        QCOMPARE(o.m_EntryText->property("font").value<QFont>().pixelSize(), qMax(1, o.CurrentTextSize() / 2));
    }
};

QTEST_MAIN(TstCovers)
#include "tst_covers.moc"
