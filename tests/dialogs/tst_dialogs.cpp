// Dialogs, the click guard and the busy indicator, stepped in virtual frames.
#include "AppHarness.h"
#include "LoopbackHttpServer.h"
#include "frame/Environment.h"

#include <QTemporaryDir>
#include "TestScenes.h"
#include "frame/DF.h"
#include "dialogs/DialogManager.h"
#include "dialogs/Indicator.h"
#include "dialogs/MultiButtonDialog.h"
#include "frame/SceneManager.h"
#include "dialogs/SimpleDialogs.h"
#include "dialogs/StoreSave.h"
#include "i18n/ApplicationLanguageUtil.h"
#include "storage/Preferences.h"

#include <QDir>
#include <QFile>

#include <QQmlEngine>
#include <QTest>

#include <memory>
#include <optional>

namespace {
// The optional is written when the wait ends, so an empty one means "still waiting" and is
// different from an answer of false. Tests therefore check *answer for arrival and **answer for
// the value. The shared pointer lets the test read the result after the routine has ended or been
// stopped.
Routine<> askAndRecord(QPointer<DialogBase> d, bool force, std::shared_ptr<std::optional<bool>> answer)
{
    *answer = co_await DialogBase::ShowAndWait(d, force);
}

// The same recording for a save: true means it reached the file, false means the user chose to go
// on without it.
Routine<> saveAndRecord(std::shared_ptr<std::optional<bool>> answer)
{
    *answer = co_await StoreSave::SaveOrAsk();
}
}

// Time moves when a test steps the harness, so the checks between two steps see exactly what a
// call did at once, before another frame ran.
class TstDialogs : public QObject
{
    Q_OBJECT
    AppHarness h;
    DialogManager *dm() { return DialogManager::Instance(); }
    SceneManager *sm() { return SceneManager::Instance(); }

    // Steps until the transition is over, because an unforced ShowDialog during a transition is
    // dropped and a test that began too early would see no dialog.
    void enter(const QString &scene)
    {
        sm()->TransitionUngated(scene);
        h.stepUntil([&] { return !sm()->IsTransition(); });
    }
    // The name is the dialog's identity: a second call with the same name hands back the same
    // object with its buttons set again. A test that needs two dialogs at once must pass a
    // different name for one of them. Button 0 is OK and button 1 is cancel.
    MultiButtonDialog *twoButtons(const QString &name = QString())
    {
        auto *d = dm()->GetOrCreateDialog<MultiButtonDialog>(name);
        d->OkCancelInitialize(QStringLiteral("確認"), QStringLiteral("本当によろしいですか？"));
        return d;
    }
    // A point on the click guard, outside the centred card.
    QPoint background() const { return QPoint(10, 10); }

private Q_SLOTS:
    // The test scenes must be registered before the first init(), which enters one of them by
    // name.
    void initTestCase()
    {
        registerTestScenes();
    }
    // Tests start on TestSceneA, where dialogs may stack; the play screen has its own rule and is
    // entered by the test that needs it.
    void init()
    {
        h.setUp();
        enter(QStringLiteral("TestSceneA"));
    }
    void cleanup() { h.tearDown(); }

    void showGrowsThenCloseShrinksAndReportsOnce()
    {
        MultiButtonDialog *d = twoButtons();
        int calls = 0;
        bool ok = false;
        d->ShowDialog([&](bool isOk) { ++calls; ok = isOk; });
        QVERIFY(d->IsActive());
        QCOMPARE(d->scale(), 0.0);
        // Growing takes 125 ms, so half of that leaves the scale near 0.5 and the second half
        // brings it to exactly 1.
        h.step(62.5);
        QVERIFY(d->scale() > 0.4 && d->scale() < 0.6);
        h.step(62.5);
        QCOMPARE(d->scale(), 1.0);
        QVERIFY(d->IsEndAnimation());
        QVERIFY(dm()->IsVisibleClickGuard());

        // The callback runs inside CloseDialog, before a frame is stepped, and the first answer
        // wins: the second call neither reports again nor turns true into false.
        d->CloseDialog(true);
        d->CloseDialog(false); // a second tap while shrinking
        QCOMPARE(calls, 1);
        QVERIFY(ok);
        QCOMPARE(d->scale(), 0.0);
        QVERIFY(d->IsActive()); // until the animation step ends
        h.stepFor(150);
        QVERIFY(!d->IsActive());
        QVERIFY(!dm()->IsVisibleClickGuard());
    }

    // An unforced show during a transition is dropped, not queued. The extra second after the
    // transition is there to catch a dialog that turns up late.
    void showWithoutForceDuringTransitionNeverCallsBack()
    {
        MultiButtonDialog *d = twoButtons();
        sm()->Transition(QStringLiteral("TestSceneB"));
        QVERIFY(sm()->IsTransition());
        bool called = false;
        d->ShowDialog([&](bool) { called = true; });
        QVERIFY(!d->IsActive());
        h.stepUntil([&] { return !sm()->IsTransition(); });
        h.stepFor(1000);
        QVERIFY(!called);
        QVERIFY(!d->IsActive());
        QVERIFY(dm()->VisibleDialogs().isEmpty());

        // Forced, it shows even then.
        sm()->Transition(QStringLiteral("TestSceneC"));
        // The transition has just begun and no frame has run, so force is the one thing that
        // differs from the refused call above.
        d->ShowDialog(true, [&](bool) { called = true; });
        QVERIFY(d->IsActive());
    }

    void backgroundTapClosesOnlyAfter500ms()
    {
        MultiButtonDialog *d = twoButtons();
        int calls = 0;
        // Starts as true so that the false checked at the end must have come from the callback.
        bool ok = true;
        d->ShowDialog([&](bool isOk) { ++calls; ok = isOk; });
        // The first tap comes at 400 ms and is ignored. Another 150 ms makes 550 ms, past the 500
        // ms limit, and the same tap then closes the dialog as "not OK".
        h.stepFor(400);
        h.tapAt(background());
        QCOMPARE(calls, 0);
        QVERIFY(d->IsActive());
        h.stepFor(150);
        h.tapAt(background());
        QCOMPARE(calls, 1);
        QVERIFY(!ok);
    }

    void tapsOnTheCardNeverReachTheGuard()
    {
        MultiButtonDialog *d = twoButtons();
        bool called = false;
        d->ShowDialog([&](bool) { called = true; });
        // Waits past the 500 ms limit first. Earlier, the guard would ignore a tap anyway and the
        // test would pass without proving that the card keeps the tap to itself.
        h.stepFor(600);
        int guardClicks = 0;
        connect(dm()->Layer()->Guard(), &ClickGuard::clicked, this, [&] { ++guardClicks; });
        h.click(h.find(QStringLiteral("caption")));
        QCOMPARE(guardClicks, 0);
        QVERIFY(!called);
        QVERIFY(d->IsActive());
    }

    void backgroundTapRespectsTheDialogsFlag()
    {
        MultiButtonDialog *d = twoButtons();
        d->setCloseDialogWhenBackgroundClicked(false);
        d->ShowDialog();
        // Past the 500 ms limit the flag alone can be what keeps the dialog open.
        h.stepFor(600);
        h.tapAt(background());
        QVERIFY(d->IsActive());
    }

    void backKey_data()
    {
        QTest::addColumn<bool>("closableByBackKey");
        QTest::newRow("closable") << true;
        QTest::newRow("back key flag false") << false;
    }
    // The dialog takes the back key whether or not it may close by it: in both rows the scene's
    // counter stays at 0, so a dialog that refuses the key does not pass it on to the screen.
    void backKey()
    {
        QFETCH(bool, closableByBackKey);
        MultiButtonDialog *d = twoButtons();
        d->setCloseDialogPrevButtonClicked(closableByBackKey);
        d->ShowDialog();
        h.stepFor(200);
        auto *scene = qobject_cast<TestScene *>(sm()->CurrentScene());
        sm()->NotifyBackKeyDown();
        h.stepFor(200);
        QCOMPARE(d->IsActive(), !closableByBackKey);
        QCOMPARE(scene->prevClicks, 0); // the screen never sees it while a dialog is up
    }

    // The retry question has to be answered with its button or by its countdown. The 600 ms wait
    // rules out the background delay as the reason that the tap does nothing.
    void retryDialogIgnoresBackKeyAndBackground()
    {
        auto *d = dm()->GetOrCreateDialog<RetryDialog>();
        QVERIFY(d);
        d->Initialize(true);
        d->ShowDialog();
        h.stepFor(600);
        sm()->NotifyBackKeyDown();
        h.step();
        h.tapAt(background());
        QVERIFY(d->IsActive());
    }

    // On the play screen a new dialog pushes out the one already showing, and the pushed-out
    // dialog still answers. Its caller gets false during the second ShowDialog, so code waiting on
    // the first dialog is not left hanging.
    void playScreenShowsOneDialogAtATime()
    {
        // The play screen asks for its booth on entry: an API host that refuses it, quickly.
        LoopbackHttpServer api;
        QTemporaryDir dir;
        QVERIFY(api.serveAsApiHost(dir.filePath(QStringLiteral("settings.json"))));
        api.setDefault({200, "{\"result\":false}", {}, false, false});
        enter(QStringLiteral("SceneGame"));
        QCOMPARE(sm()->CurrentScene()->Name(), QStringLiteral("SceneGame"));
        MultiButtonDialog *first = twoButtons();
        MultiButtonDialog *second = twoButtons(QStringLiteral("ServerErrorDialog"));
        int firstCalls = 0;
        bool firstOk = true;
        first->ShowDialog([&](bool ok) { ++firstCalls; firstOk = ok; });
        h.stepFor(200);
        second->ShowDialog();
        QCOMPARE(firstCalls, 1);
        QVERIFY(!firstOk);
        h.stepFor(200);
        QVERIFY(!first->IsActive());
        QVERIFY(second->IsActive());
        QCOMPARE(dm()->VisibleDialogs(), QList<DialogBase *>{second});
        // The override outlives this function, while the server and the settings folder do not, so
        // it is cleared before later tests run.
        Environment::SetSettingsOverride({});
    }

    // The counterpart of the play screen's rule: here a second dialog joins the first.
    // VisibleDialogs lists them in the order they were shown, and VisibleDialog gives the
    // earliest.
    void elsewhereDialogsStackAndCloseInAnyOrder()
    {
        MultiButtonDialog *first = twoButtons();
        MultiButtonDialog *second = twoButtons(QStringLiteral("ServerErrorDialog"));
        first->ShowDialog();
        second->ShowDialog();
        QCOMPARE(dm()->VisibleDialogs(), (QList<DialogBase *>{first, second}));
        QCOMPARE(dm()->VisibleDialog(), first);
        // Closing takes the dialog off the list at once, without waiting for its shrink animation,
        // and the guard stays until the last dialog has gone.
        first->CloseDialog(false);
        // The one still showing stays listed and the guard stays up.
        QCOMPARE(dm()->VisibleDialogs(), QList<DialogBase *>{second});
        QVERIFY(dm()->IsVisibleClickGuard());
        h.stepFor(600);
        sm()->NotifyBackKeyDown();
        h.stepFor(200);
        QVERIFY(!second->IsActive());
        QVERIFY(!dm()->IsVisibleClickGuard());
    }

    // One asset can back several dialogs, told apart by name. Without a name the type's own name
    // is used, so asking for "MultiButtonDialog" finds the plain one again.
    void twoDialogsFromOneAsset()
    {
        auto *plain = dm()->GetOrCreateDialog<MultiButtonDialog>();
        auto *server = dm()->GetOrCreateDialog<MultiButtonDialog>(QStringLiteral("ServerErrorDialog"));
        QVERIFY(plain && server);
        QVERIFY(plain != server);
        QCOMPARE(dm()->GetOrCreateDialog<MultiButtonDialog>(QStringLiteral("MultiButtonDialog")), plain);
        QCOMPARE(dm()->GetOrCreateDialog<MultiButtonDialog>(QStringLiteral("ServerErrorDialog")), server);
        // Must be announced before the call that warns. It also makes the warning compulsory,
        // since Qt Test fails a test whose expected message never comes.
        QTest::ignoreMessage(QtWarningMsg, "no dialog asset for NoSuchDialog");
        QVERIFY(!dm()->GetOrCreateDialog(QStringLiteral("NoSuchDialog"), QString()));
    }

    // A routine awaiting a dialog gets its answer as the value of the wait.
    void awaitingTheAnswer_data()
    {
        // Values 0 and 1 double as indexes into Buttons(), so the order of the buttons matters
        // here; 2 is handled apart.
        QTest::addColumn<int>("how"); // 0 OK button, 1 cancel button, 2 background
        QTest::addColumn<bool>("isOk");
        QTest::newRow("OK") << 0 << true;
        QTest::newRow("cancel") << 1 << false;
        QTest::newRow("background") << 2 << false;
    }
    void awaitingTheAnswer()
    {
        QFETCH(int, how);
        QFETCH(bool, isOk);
        MultiButtonDialog *d = twoButtons();
        RoutineOwner owner;
        auto answer = std::make_shared<std::optional<bool>>();
        owner.start(askAndRecord(d, false, answer));
        QVERIFY(d->IsActive());
        // Long enough for the card to be full size and for a background tap to count.
        h.stepFor(600);
        QVERIFY(!*answer);
        if (how == 2)
            h.tapAt(background());
        else
            h.click(d->Buttons()[how].Button);
        // Gives the waiting routine a frame to resume and store the answer.
        h.step();
        QVERIFY(*answer);
        QCOMPARE(**answer, isOk);
    }

    // A refused save of something that must outlive a restart is not silent: the user is told
    // and may retry until it saves, or go on with it kept for this session.
    void refusedSaveAsksUntilItSaves_data()
    {
        QTest::addColumn<bool>("language");
        QTest::addColumn<bool>("giveUp");
        QTest::newRow("a routine's save, retried") << false << false;
        QTest::newRow("a routine's save, given up") << false << true;
        QTest::newRow("the language choice") << true << false;
    }
    // Two ways into the same question: a routine that awaits the save, and the language setter,
    // which saves by itself. In the language row no routine is started, so the recorded answer
    // stays empty and the file is what proves the save.
    void refusedSaveAsksUntilItSaves()
    {
        QFETCH(bool, language);
        QFETCH(bool, giveUp);
        QTemporaryDir d;
        const QString p = d.filePath(QStringLiteral("prefs.ini"));
        Preferences::SetStorePath(p);
        Preferences::GetString(QStringLiteral("x"));
        QVERIFY(QDir().mkpath(p)); // a folder where the file goes: every save fails
        // Announced twice because two saves fail: the first one and the retry made while the
        // folder is still in the way. The later retry succeeds, and giving up does not try again,
        // so a third warning would be a change in behaviour.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("preferences: not saved")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("preferences: not saved")));
        RoutineOwner owner;
        auto answer = std::make_shared<std::optional<bool>>();
        if (language) {
            ApplicationLanguageUtil::setApplicationLanguage(SystemLanguage::English);
        } else {
            Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("kept-token"));
            owner.start(saveAndRecord(answer));
        }
        // Looks up the dialog the save put up, by its name. Had none been shown, this would create
        // an inactive one and the check below would fail.
        auto *dialog = dm()->GetOrCreateDialog<MultiButtonDialog>(QStringLiteral("StoreSaveDialog"));
        h.stepFor(600);
        QVERIFY(dialog->IsActive());
        QCOMPARE(dialog->Buttons().size(), 2);
        // Still blocked: a retry asks again.
        h.click(dialog->Buttons()[0].Button);
        h.stepFor(600);
        QVERIFY(dialog->IsActive());
        QVERIFY(!*answer);
        // Giving up answers false but keeps the value in memory, so the token can still be read in
        // this session though no file holds it.
        if (giveUp) {
            h.click(dialog->Buttons()[1].Button);
            h.stepFor(300);
            QVERIFY(*answer);
            QVERIFY(!**answer);
            QCOMPARE(Preferences::GetString(DF::PREFS_KEY_API_TOKEN), QStringLiteral("kept-token"));
            QDir().rmdir(p);
            Preferences::SetStorePath(QString());
            return;
        }
        // The folder must go before the click, since the click itself saves again.
        QVERIFY(QDir().rmdir(p));
        h.click(dialog->Buttons()[0].Button);
        h.stepFor(300);
        QVERIFY(!dialog->IsActive());
        // Reads the file directly: Preferences would return the value from memory even if the save
        // had failed, as the give-up row shows.
        QFile saved(p);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray text = saved.readAll();
        if (language) {
            QVERIFY(text.contains("app_language"));
        } else {
            QVERIFY(*answer);
            QVERIFY(**answer);
            QVERIFY(text.contains("kept-token"));
        }
        // Moves the store off the temporary path before the folder is deleted at the end of this
        // function.
        Preferences::SetStorePath(QString());
    }

    // Never a wait without end: a dialog that is not shown, shown again for someone else,
    // or destroyed answers "not OK"; stopping the awaiter closes a dialog still waiting for it.
    void awaitingTheAnswerNeverHangs()
    {
        MultiButtonDialog *d = twoButtons();
        RoutineOwner owner;
        auto answer = std::make_shared<std::optional<bool>>();

        sm()->Transition(QStringLiteral("TestSceneB"));
        // The refusal arrives without a frame being stepped: the routine runs on through the
        // dropped show as soon as it is started.
        owner.start(askAndRecord(d, false, answer)); // dropped: a transition runs
        QVERIFY(*answer);
        QVERIFY(!**answer);
        QVERIFY(!d->IsActive());
        h.stepUntil([&] { return !sm()->IsTransition(); });

        // Empties the optional but keeps the shared object, so the next wait starts from "no
        // answer yet".
        answer->reset();
        owner.start(askAndRecord(d, false, answer));
        bool otherAnswered = false;
        // Showing the dialog again ends the earlier wait with false, while the dialog itself stays
        // up for its new caller, whose callback still gets the click below.
        d->ShowDialog([&](bool) { otherAnswered = true; }); // shown again for someone else
        h.step();
        QVERIFY(*answer);
        QVERIFY(!**answer);
        QVERIFY(d->IsActive()); // the other one still waits for it
        h.stepFor(600);
        h.click(d->Buttons()[0].Button);
        QVERIFY(otherAnswered);
        h.stepFor(200);

        answer->reset();
        // Held by pointer so that the owner can be destroyed in the middle of the wait.
        auto stopped = std::make_unique<RoutineOwner>();
        stopped->start(askAndRecord(d, false, answer));
        QVERIFY(d->IsActive());
        // Destroying the owner stops the routine at its co_await. The dialog closes, but nothing
        // is written to the answer because the assignment after the wait is never reached.
        stopped.reset();
        h.stepFor(200);
        QVERIFY(!d->IsActive());
        QVERIFY(!*answer);

        // A dialog under its own name, because it is about to be deleted and d must stay usable.
        auto *gone = dm()->GetOrCreateDialog<MultiButtonDialog>(QStringLiteral("Gone"));
        gone->OkCancelInitialize(QStringLiteral("a"), QStringLiteral("b"));
        owner.start(askAndRecord(gone, true, answer));
        QVERIFY(!*answer);
        // Deleted while the routine is waiting on it; the routine must wake on the next frame with
        // false and not touch the dead dialog.
        delete gone;
        h.step();
        QVERIFY(*answer);
        QVERIFY(!**answer);
    }

    void okCancelButtons()
    {
        MultiButtonDialog *d = twoButtons();
        const auto &buttons = d->Buttons();
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons[0].Button->property("buttonColor").value<QColor>(), DF::BaseColor);
        QCOMPARE(buttons[0].Button->property("textColor").value<QColor>(), QColor(Qt::white));
        QCOMPARE(buttons[0].Button->property("outlineWidth").toInt(), 0);
        QCOMPARE(buttons[1].Button->property("buttonColor").value<QColor>(), QColor(Qt::white));
        QCOMPARE(buttons[1].Button->property("textColor").value<QColor>(), QColor(Qt::black));
        QCOMPARE(buttons[1].Button->property("outlineWidth").toInt(), 3);
        QCOMPARE(buttons[1].Button->property("text").toString(), QStringLiteral("キャンセル"));

        bool ok = false;
        d->ShowDialog([&](bool isOk) { ok = isOk; });
        h.stepFor(200);
        h.click(buttons[0].Button);
        QVERIFY(ok);

        // Re-initialising replaces the buttons rather than adding to them.
        d->Initialize(QStringLiteral("a"), QString(), QStringLiteral("閉じる"));
        QCOMPARE(d->Buttons().size(), 1);
        // Counts the items on the card as well as the list, so a replaced button that was merely
        // forgotten but still drawn would be caught.
        QCOMPARE(h.find(QStringLiteral("buttons"))->childItems().size(), 1);
        d->ShowDialog();
        QVERIFY(!h.find(QStringLiteral("description"))->isVisible()); // empty text hides
    }

    void elementColours_data()
    {
        QTest::addColumn<QColor>("button");
        QTest::addColumn<QColor>("text");
        QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::black);
        QTest::newRow("brand") << DF::BaseColor << QColor(Qt::white);
        QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::white);
    }
    // Create picks the text colour from the button colour: black on white, and white on the brand
    // colour and on black.
    void elementColours()
    {
        QFETCH(QColor, button);
        QFETCH(QColor, text);
        QCOMPARE(MultiButtonDialogElement::Create(QStringLiteral("x"), button).TextColor, text);
    }

    void retryCountdown()
    {
        auto *d = dm()->GetOrCreateDialog<RetryDialog>();
        d->Initialize(true);
        // The starting value does not matter, since the dialog uses the difference between pausing
        // and returning. The test moves this clock by hand, separately from the frames.
        qint64 wall = 1'000'000;
        d->m_WallClockMs = [&] { return wall; };
        int calls = 0;
        bool ok = true;
        d->ShowDialog([&](bool isOk) { ++calls; ok = isOk; });
        // Growing does not use up the countdown. With 5 s of frames and 5 s paused, 10 s are left;
        // 9.9 s more leaves 0.1 s, so no answer yet. Had the 125 ms been counted, the time would
        // already have run out.
        h.stepFor(125); // grow
        QCOMPARE(d->CountDownText(), QStringLiteral("残り20秒"));
        h.stepFor(5000);
        QCOMPARE(d->CountDownText(), QStringLiteral("残り15秒"));
        // Five seconds away with the app paused come off the countdown on return.
        d->OnApplicationPause(true);
        wall += 5000;
        d->OnApplicationPause(false);
        QCOMPARE(d->CountDownText(), QStringLiteral("残り10秒"));
        h.stepFor(9900);
        QCOMPARE(calls, 0);
        // Runs past the end by about 0.1 s: the dialog answers "not OK" once, and the remaining
        // time stops at 0 rather than going below it.
        h.stepFor(200);
        QCOMPARE(calls, 1);
        QVERIFY(!ok);
        QCOMPARE(d->RemainingSeconds(), 0.0);
        // Shown again, it starts from 20.
        d->ShowDialog();
        QCOMPARE(d->RemainingSeconds(), 20.0);
    }

    // The amount is held between 0 and 1 and cut down to a whole eighth. 0.3 is 2.4 eighths and
    // gives 2/8, while 0.124 is 0.992 of an eighth and gives 0.
    void spinnerFillRoundsDownToEighths_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("fill");
        QTest::newRow("0.3") << 0.3 << 2.0 / 8;
        QTest::newRow("0.125") << 0.125 << 1.0 / 8;
        QTest::newRow("0.124") << 0.124 << 0.0;
        QTest::newRow("1") << 1.0 << 1.0;
        QTest::newRow("above 1") << 1.7 << 1.0;
        QTest::newRow("negative") << -0.5 << 0.0;
    }
    void spinnerFillRoundsDownToEighths()
    {
        QFETCH(double, amount);
        QFETCH(double, fill);
        LoadingImage image;
        image.SetFillAmount(amount);
        QCOMPARE(image.FillAmount(), fill);
    }

    // The angle builds up smoothly but the picture turns in steps of 45 degrees. After 100 ms it
    // stands at 40 and nothing moves; after 150 ms it stands at 60 and shows 45. Stopping sets the
    // angle back to 0.
    void spinnerTurnsInUnitSteps()
    {
        LoadingImage image;
        image.SetSpinning(true);
        h.step(100); // 40 degrees at 400 per second
        QCOMPARE(image.rotation(), 0.0);
        h.step(50);
        QCOMPARE(image.rotation(), 45.0);
        image.SetSpinning(false);
        QCOMPARE(image.Angle(), 0.0);
    }

    void indicatorShowAndHideRules()
    {
        auto *indicator = dynamic_cast<Indicator *>(sm()->Indicator());
        QVERIFY(indicator);
        indicator->Show();
        QVERIFY(indicator->IsVisible());
        QCOMPARE(indicator->BackgroundImage->opacity(), 0.5);
        QVERIFY(indicator->m_LoadingImage->isVisible());

        // The lock makes a plain Hide do nothing. A forced Hide gets through and also clears the
        // lock, so the next user of the indicator starts unlocked.
        indicator->IsLock = true;
        indicator->Hide();
        QVERIFY(indicator->IsVisible()); // locked
        indicator->Hide(true);
        QVERIFY(!indicator->IsVisible());
        QVERIFY(!indicator->IsLock);

        // Shown this way, the backdrop is fully transparent and the spinner is hidden.
        indicator->Show(true);
        QCOMPARE(indicator->BackgroundImage->opacity(), 0.0);
        QVERIFY(!indicator->m_LoadingImage->isVisible());

        // A transition hides it by force when it completes; a plain hide meanwhile is ignored.
        sm()->Transition(QStringLiteral("TestSceneB"));
        indicator->Hide();
        QVERIFY(indicator->IsVisible());
        h.stepUntil([&] { return !sm()->IsTransition(); });
        QVERIFY(!indicator->IsVisible());

        // With the activity indicator switched off, Show has no effect.
        indicator->SetActivityIndicatorVisible(false);
        indicator->Show();
        QVERIFY(!indicator->IsVisible());
    }

    // The indicator goes within ShowDialog itself, before a frame is stepped, so it does not cover
    // the question.
    void showingADialogHidesTheIndicator()
    {
        auto *indicator = dynamic_cast<Indicator *>(sm()->Indicator());
        indicator->Show();
        twoButtons()->ShowDialog();
        QVERIFY(!indicator->IsVisible());
    }

    // IsShowDialog and IsCloseDialog report a change and use it up by being read, so a second
    // reader would miss it. IsVisibleDialog still answers true after that. No frame is stepped
    // here, so closing counts from the call and not from the end of the animation.
    void edgeQueries()
    {
        QVERIFY(dm()->IsHideDialog());
        MultiButtonDialog *d = twoButtons();
        d->ShowDialog();
        QVERIFY(dm()->IsShowDialog());
        QVERIFY(!dm()->IsShowDialog()); // reported once
        QVERIFY(dm()->IsVisibleDialog());
        d->CloseDialog();
        QVERIFY(dm()->IsCloseDialog());
        QVERIFY(!dm()->IsCloseDialog());
        QVERIFY(dm()->IsHideDialog());
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included here,
// after the class, or its meta-object would be missing at link time.
QTEST_MAIN(TstDialogs)
#include "tst_dialogs.moc"
