// Navigation: registration, forward and back transitions, the back key, orientation.
#include "AppHarness.h"
#include "TestScenes.h"
#include "frame/CanvasScaler.h"
#include "frame/DF.h"
#include "frame/SceneManager.h"

#include <QQmlEngine>
#include <QRegularExpression>
#include <QTest>

// Drives the scene manager frame by frame through a harness and checks the current screen, the
// history count, visibility and the order of lifecycle hooks. Nearly every test opens with
// startAt, requests a transition, then steps the harness until IsTransition turns false before it
// checks the outcome. The lifecycle log is shared by all screens and tests, so it is cleared
// wherever a later check must see only new entries. Slots ending in _data supply the rows for the
// test of the same name.
class TstSceneManager : public QObject
{
    Q_OBJECT
    AppHarness h;
    // Looked up on each call, so no pointer is held across the setUp and tearDown around each
    // test.
    SceneManager *sm() { return SceneManager::Instance(); }
    QStringList &log() { return LifecycleLog::entries(); }

    // Shows TestSceneA as the first screen, as the boot path would.
    TestScene *startAt(const QString &name)
    {
        sm()->TransitionUngated(name);
        h.stepUntil([&] { return !sm()->IsTransition(); });
        // The cast gives null when no screen came up or it is not a TestScene.
        auto *scene = qobject_cast<TestScene *>(sm()->CurrentScene());
        // Drops the hooks logged by the first screen's own start, so a test's log begins with its
        // own transition.
        log().clear();
        return scene;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Qt Test runs this once, before the first init.
        registerTestScenes();
    }
    // Runs before each test and again before each data row, so rows do not inherit screens or log
    // entries from one another.
    void init()
    {
        h.setUp();
        log().clear();
    }
    void cleanup() { h.tearDown(); }

    void firstRegisteredSceneBecomesCurrent()
    {
        TestScene *a = startAt(QStringLiteral("TestSceneA"));
        QVERIFY(a);
        QCOMPARE(a->Name(), QStringLiteral("TestSceneA"));
        QCOMPARE(sm()->FindScene(QStringLiteral("TestSceneA")), a);
        // The first screen has no predecessor, so nothing is pushed.
        QCOMPARE(sm()->HistoryCount(), 0);
    }

    void lifecycleOrderOfEnteredAndLeftScreens()
    {
        startAt(QStringLiteral("TestSceneA"));
        sm()->Transition(QStringLiteral("TestSceneB"));
        h.stepUntil([&] { return !sm()->IsTransition(); });
        // The whole list is compared, so an extra, missing or swapped hook fails. The new screen
        // is created before the old one gets OnExit, which lets a failed load leave the old one
        // undisturbed. The old screen hears OnVisibledNextScene only after the new one has had
        // DoVisible.
        const QStringList expected = {
            QStringLiteral("TestSceneB.created"),
            QStringLiteral("TestSceneA.OnExit"),
            QStringLiteral("TestSceneB.OnInitializeAsync"),
            QStringLiteral("TestSceneB.OnInitializeAsync-end"),
            QStringLiteral("TestSceneB.OnInitialize"),
            QStringLiteral("TestSceneB.DoVisible"),
            QStringLiteral("TestSceneA.OnVisibledNextScene"),
            QStringLiteral("TestSceneB.OnTransitionCompleted"),
        };
        QCOMPARE(log(), expected);
        QVERIFY(sm()->CurrentScene()->isVisible());
        // The screen that was left is hidden but stays loaded, so it can still be found and
        // returned to.
        QVERIFY(!sm()->FindScene(QStringLiteral("TestSceneA"))->isVisible());
        QCOMPARE(sm()->PrevScene(), sm()->FindScene(QStringLiteral("TestSceneA")));
    }

    void secondTransitionWhileOneRunsIsDropped()
    {
        startAt(QStringLiteral("TestSceneA"));
        sm()->Transition(QStringLiteral("TestSceneB"));
        sm()->Transition(QStringLiteral("TestSceneC")); // same frame
        h.step();
        sm()->Transition(QStringLiteral("TestSceneC")); // a later frame, still transitioning
        h.stepUntil([&] { return !sm()->IsTransition(); });
        // Time for a request that was merely postponed to show itself; a dropped one never does.
        h.stepFor(1000);
        QCOMPARE(sm()->CurrentScene()->Name(), QStringLiteral("TestSceneB"));
        // The dropped target was not even loaded, and the history holds just the step from A to B.
        QVERIFY(!sm()->FindScene(QStringLiteral("TestSceneC")));
        QCOMPARE(sm()->HistoryCount(), 1);
    }

    void noTransitionCompletesUnder500ms_data()
    {
        // Used only in rows where loaded is true, because the value is set on an existing
        // instance.
        QTest::addColumn<int>("initFrames");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("new screen, instant init") << 0 << false;
        QTest::newRow("kept screen, instant init") << 0 << true;
        QTest::newRow("kept screen, init longer than the floor") << 60 << true;
    }
    void noTransitionCompletesUnder500ms()
    {
        QFETCH(int, initFrames);
        QFETCH(bool, loaded);
        startAt(QStringLiteral("TestSceneA"));
        // Visits B and goes back, so B exists but is not shown. The next transition reuses that
        // instance and therefore sees the initFrames set on it.
        if (loaded) {
            sm()->Transition(QStringLiteral("TestSceneB"));
            h.stepUntil([&] { return !sm()->IsTransition(); });
            sm()->ReturnToPrevScene();
            h.stepUntil([&] { return !sm()->IsTransition(); });
            qobject_cast<TestScene *>(sm()->FindScene(QStringLiteral("TestSceneB")))->initFrames = initFrames;
        }
        sm()->Transition(QStringLiteral("TestSceneB"));
        double elapsed = 0;
        // The cap ends the loop if a transition never finishes. Time is counted in steps of 10, so
        // elapsed is a multiple of 10.
        while (sm()->IsTransition() && elapsed < 5000) {
            h.step(10);
            elapsed += 10;
        }
        QVERIFY2(elapsed >= 500, qPrintable(QString::number(elapsed)));
        QCOMPARE(sm()->CurrentScene()->Name(), QStringLiteral("TestSceneB"));
        // With 60 frames of 10 ms, initialisation takes 600 ms and outlasts the 500 ms floor, so
        // it sets the minimum. With 0 frames the floor decides, and the result must lie between
        // 500 and 520, two steps of slack.
        if (initFrames * 10 > 500)
            QVERIFY(elapsed >= initFrames * 10);
        else
            QVERIFY(elapsed <= 520); // loading costs no frames in the harness
    }

    void initializeFalseSkipsBothInitHooks()
    {
        startAt(QStringLiteral("TestSceneA"));
        sm()->Transition(QStringLiteral("TestSceneB"), false);
        h.stepUntil([&] { return !sm()->IsTransition(); });
        QCOMPARE(sm()->CurrentScene()->Name(), QStringLiteral("TestSceneB"));
        QVERIFY(!log().contains(QStringLiteral("TestSceneB.OnInitializeAsync")));
        // The list is searched for whole entries, so this does not match the OnInitializeAsync
        // entry checked above.
        QVERIFY(!log().contains(QStringLiteral("TestSceneB.OnInitialize")));
        // Shows that the transition itself still ran and only the initialisation was left out.
        QVERIFY(log().contains(QStringLiteral("TestSceneB.DoVisible")));
    }

    void missingOrBrokenAssetKeepsCurrentAndUnlocks_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("no asset") << QStringLiteral("SceneThatDoesNotExist");
        QTest::newRow("asset does not compile") << QStringLiteral("TestBroken");
    }
    void missingOrBrokenAssetKeepsCurrentAndUnlocks()
    {
        QFETCH(QString, target);
        TestScene *a = startAt(QStringLiteral("TestSceneA"));
        // Must come before the transition that warns. It swallows one warning of any text, and Qt
        // Test fails the test if none arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*")));
        sm()->Transition(target);
        // Well short of the 500 ms floor, so a failed load has to release the lock without waiting
        // for it.
        h.stepFor(100);
        QVERIFY(!sm()->IsTransition());
        QCOMPARE(sm()->CurrentScene(), a);
        QVERIFY(a->isVisible());
        QVERIFY(!log().contains(QStringLiteral("TestSceneA.OnExit")));
        // Navigation still works afterwards.
        sm()->Transition(QStringLiteral("TestSceneB"));
        h.stepUntil([&] { return !sm()->IsTransition(); });
        QCOMPARE(sm()->CurrentScene()->Name(), QStringLiteral("TestSceneB"));
    }

    void backWithEmptyHistoryDoesNothing()
    {
        TestScene *a = startAt(QStringLiteral("TestSceneA"));
        sm()->ReturnToPrevScene();
        // Checked before any step: the call must not even begin a transition.
        QVERIFY(!sm()->IsTransition());
        // Longer than the 500 ms floor, so a transition started late would have shown up by now.
        h.stepFor(600);
        QCOMPARE(sm()->CurrentScene(), a);
        QVERIFY(log().isEmpty());
    }

    void backPopsHistoryAndReusesTheScreen()
    {
        TestScene *a = startAt(QStringLiteral("TestSceneA"));
        sm()->Transition(QStringLiteral("TestSceneB"));
        h.stepUntil([&] { return !sm()->IsTransition(); });
        SceneBase *b = sm()->CurrentScene();
        sm()->ReturnToPrevScene();
        h.stepUntil([&] { return !sm()->IsTransition(); });
        QCOMPARE(sm()->CurrentScene(), a);
        // Going back removes A's entry and does not push B, so the count goes from 1 to 0.
        QCOMPARE(sm()->HistoryCount(), 0);
        QVERIFY(a->isVisible());
        QVERIFY(!b->isVisible());
        // Forward again: the same instance, initialised again.
        log().clear();
        sm()->Transition(QStringLiteral("TestSceneB"));
        h.stepUntil([&] { return !sm()->IsTransition(); });
        QCOMPARE(sm()->CurrentScene(), b);
        QVERIFY(log().contains(QStringLiteral("TestSceneB.OnInitialize")));
        // No creation entry, although B was initialised again, confirms that the kept instance was
        // reused.
        QVERIFY(!log().contains(QStringLiteral("TestSceneB.created")));
    }

    // Screens no path leads back to are freed once the history is cleared; the shown screen and
    // the others stay, and a freed screen asked for again is loaded anew.
    void unreachableScreensAreFreedWhenTheHistoryIsCleared()
    {
        // A QPointer turns null when its object is destroyed, so it can be tested after the
        // release.
        QPointer<TestScene> a = startAt(QStringLiteral("TestSceneA"));
        // Set on A and C but not on B, which gives three cases: A is flagged and out of reach, so
        // it is freed; B is out of reach but not flagged, so it stays; C is flagged but shown, so
        // it stays.
        a->releasedOutOfReach = true;
        sm()->Transition(QStringLiteral("TestSceneB"));
        h.stepUntil([&] { return !sm()->IsTransition(); });
        QPointer<TestScene> b = qobject_cast<TestScene *>(sm()->CurrentScene());
        sm()->Transition(QStringLiteral("TestSceneC"));
        h.stepUntil([&] { return !sm()->IsTransition(); });
        QPointer<TestScene> c = qobject_cast<TestScene *>(sm()->CurrentScene());
        QVERIFY(b && c);
        c->releasedOutOfReach = true;
        QCOMPARE(sm()->HistoryCount(), 2);

        sm()->ClearHistroy();
        // Delivers pending deleteLater requests now, so that a deferred deletion is done before
        // the pointers are checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!a);
        QVERIFY(b);
        QVERIFY(c);
        QCOMPARE(sm()->CurrentScene(), c.data());
        QVERIFY(c->isVisible());
        // The manager has to forget the freed screen as well, or the later request would not load
        // a new one.
        QCOMPARE(sm()->FindScene(QStringLiteral("TestSceneA")), nullptr);
        h.stepFor(1500); // the engine's clean-up after the release runs without harm

        log().clear();
        sm()->Transition(QStringLiteral("TestSceneA"));
        h.stepUntil([&] { return !sm()->IsTransition(); });
        QCOMPARE(sm()->CurrentScene()->Name(), QStringLiteral("TestSceneA"));
        QVERIFY(log().contains(QStringLiteral("TestSceneA.created")));
    }

    void transitionToTheShownScreenKeepsItVisible()
    {
        TestScene *a = startAt(QStringLiteral("TestSceneA"));
        sm()->Transition(QStringLiteral("TestSceneA"));
        h.stepUntil([&] { return !sm()->IsTransition(); });
        QCOMPARE(sm()->CurrentScene(), a);
        // The same screen is both the one left and the one entered, so hiding the one left must
        // not win. No history entry is added either.
        QVERIFY(a->isVisible());
        QCOMPARE(sm()->HistoryCount(), 0);
    }

    void ownBackButtonAndPlatformBackKey()
    {
        startAt(QStringLiteral("TestSceneA"));
        sm()->Transition(QStringLiteral("TestSceneB"));
        h.stepUntil([&] { return !sm()->IsTransition(); });
        auto *b = qobject_cast<TestScene *>(sm()->CurrentScene());
        h.click(h.find(QStringLiteral("backB")));
        QCOMPARE(b->prevClicks, 1);
        // The two counters tell a press of the screen's own button from the back key.
        QCOMPARE(b->prevClicksByBackKey, 0);
        h.stepUntil([&] { return !sm()->IsTransition(); });
        QCOMPARE(sm()->CurrentScene()->Name(), QStringLiteral("TestSceneA"));

        // The platform back key, routed by the per-frame work.
        sm()->Transition(QStringLiteral("TestSceneB"));
        h.stepUntil([&] { return !sm()->IsTransition(); });
        QTest::keyClick(h.window(), Qt::Key_Escape);
        h.step();
        // B is the same kept instance as on the first visit, so the old pointer is still good and
        // its count goes from 0 to 1.
        QCOMPARE(b->prevClicksByBackKey, 1);
    }

    void backKeyIgnoredDuringTransition()
    {
        startAt(QStringLiteral("TestSceneA"));
        sm()->Transition(QStringLiteral("TestSceneB"));
        h.step();
        sm()->NotifyBackKeyDown();
        h.step();
        h.stepUntil([&] { return !sm()->IsTransition(); });
        // Extra frames in which a back press held over from the transition would take effect.
        h.stepFor(100);
        QCOMPARE(sm()->CurrentScene()->Name(), QStringLiteral("TestSceneB"));
        QCOMPARE(qobject_cast<TestScene *>(sm()->CurrentScene())->prevClicksByBackKey, 0);
    }

    void marginsFollowOrientation_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("portraitFillers");
        QTest::addColumn<bool>("landscapeFillers");
        QTest::newRow("portrait, visible") << QSize(450, 975) << true << true << false;
        QTest::newRow("landscape, visible") << QSize(975, 450) << true << false << true;
        // Only a width smaller than the height counts as portrait, so 600 by 600 shows the left
        // and right fillers.
        QTest::newRow("square counts as landscape") << QSize(600, 600) << true << false << true;
        QTest::newRow("portrait, hidden") << QSize(450, 975) << false << false << false;
        QTest::newRow("landscape, hidden") << QSize(975, 450) << false << false << false;
    }
    void marginsFollowOrientation()
    {
        QFETCH(QSize, size);
        QFETCH(bool, visible);
        QFETCH(bool, portraitFillers);
        QFETCH(bool, landscapeFillers);
        TestScene *a = startAt(QStringLiteral("TestSceneA"));
        a->SetIsVisibleMargine(visible);
        h.resize(size);
        h.step();
        // Called directly, so the check does not depend on the resize having refreshed the
        // fillers.
        a->UpdateVisibleMargine();
        QCOMPARE(h.find(QStringLiteral("topA"))->isVisible(), portraitFillers);
        QCOMPARE(h.find(QStringLiteral("bottomA"))->isVisible(), portraitFillers);
        QCOMPARE(h.find(QStringLiteral("leftA"))->isVisible(), landscapeFillers);
        QCOMPARE(h.find(QStringLiteral("rightA"))->isVisible(), landscapeFillers);
    }

    void rotationRescalesTheCanvas()
    {
        startAt(QStringLiteral("TestSceneA"));
        h.resize(QSize(975, 450));
        h.step();
        QCOMPARE(h.canvas()->referenceResolution(), DF::LandscapeSize);
        QVERIFY(h.canvas()->matchHeight());
        QCOMPARE(h.canvas()->height(), 1125.0); // the reference height fills the window
        h.resize(QSize(450, 975));
        h.step();
        QCOMPARE(h.canvas()->referenceResolution(), DF::PortraitSize);
        QCOMPARE(h.canvas()->width(), 1125.0);
        // In portrait the width is matched instead: 450 / 1125 gives a scale of 0.4.
        QCOMPARE(h.canvas()->canvasScale(), 450.0 / 1125.0);
    }

    void turnBeforeTheFirstScreenReachesIt()
    {
        // Frames stepped while the first screen still loads (a busy machine) see the turned
        // window with no screen to tell; the screen that comes must still be laid out turned.
        h.resize(QSize(975, 450));
        h.stepFor(100);
        // Guards the premise of the test: the turned window was stepped while no screen existed.
        QVERIFY(!sm()->CurrentScene());
        startAt(QStringLiteral("TestSceneA"));
        h.step();
        // No further resize follows the screen's arrival, so the orientation must come from the
        // size the window already has.
        QCOMPARE(h.canvas()->referenceResolution(), DF::LandscapeSize);
        QCOMPARE(h.canvas()->height(), 1125.0);
    }

    void urlSchemeTransitionOnlyWhenActiveAndAllowed()
    {
        startAt(QStringLiteral("TestSceneA"));
        sm()->UrlSchemeTransition(QStringLiteral("TestSceneB"));
        // With the flag left at its initial value the request is ignored.
        QVERIFY(!sm()->IsTransition());
        sm()->m_UrlSchemeActive = true;
        sm()->UrlSchemeTransition(QStringLiteral("TestSceneB"));
        // The transition is under way as soon as the call returns, before any frame is stepped.
        QVERIFY(sm()->IsTransition());
        h.stepUntil([&] { return !sm()->IsTransition(); });
        QCOMPARE(sm()->CurrentScene()->Name(), QStringLiteral("TestSceneB"));
    }
};

// Supplies main. The moc output is included below because the Q_OBJECT class is defined in a
// source file, not a header.
QTEST_MAIN(TstSceneManager)
#include "tst_scenemanager.moc"
