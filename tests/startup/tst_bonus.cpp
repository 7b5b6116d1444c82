// What a login earns on the prize list, against the real local arcade: the login tickets, the
// event tickets and the login points once per day and in that order (the arcade's clock moved
// across midnight), several grants one at a time, a refused ticket answer, and the tutorial
// once, in every language. Screenshots of every dialog go to the test's output folder.
#include "AppHarness.h"
#include "ArcadeControl.h"
#include "TestIsolation.h"
#include "account/TokenCheck.h"
#include "analytics/Analytics.h"
#include "api/NetworkManager.h"
#include "catalogue/ScenePrizeList.h"
#include "chrome/Footer.h"
#include "dialogs/DialogManager.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "i18n/ApplicationLanguageUtil.h"
#include "startup/BonusTicketsDialog.h"
#include "startup/LoginBonus.h"
#include "startup/SceneSplash.h"
#include "startup/TutorialDialog.h"
#include "storage/Preferences.h"
#include "widgets/FlickObject.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <algorithm>

namespace {
// 12:00 in Japan.
const QString kNoon = QStringLiteral("2030-06-15T03:00:00Z");

// One dialog as it looked on screen, copied out before it is closed. Points dialogs have no
// expiry, so limitDate stays empty for them.
struct Shown {
    QString kind; // "tickets" or "points"
    QString caption;
    QString text; // subtitle or description
    QString limitDate;
};

// Builds the expected caption from the app's own text table in the current language, so the checks
// compare the number and the key rather than a hard-coded sentence. With n = 2 the "{0}" in the
// looked-up text becomes "2".
QString fmt(const char *key, int n)
{
    return UiText::Get(QString::fromLatin1(key)).replace(QStringLiteral("{0}"), QString::number(n));
}
}

// The arcade runs for the whole test run while the app is built and torn down around each test.
// Most tests boot through the splash to the prize list and then watch the dialogs from outside,
// stepping frames until a condition holds. The flick and language tests open the tutorial dialog
// directly, without any scene.
class TstBonus : public QObject
{
    Q_OBJECT
    AppHarness h;
    ArcadeControl arcade;
    // High-water mark of dialogs open at once during the last closeDialogs() run. That helper
    // resets it, so read it before the next call; 1 means the bonuses were queued and never
    // stacked.
    int m_maxVisible = 0;

    SceneManager *sm() const { return SceneManager::Instance(); }
    // Gives an empty name while there is no scene, so it can be polled from the first frame of a
    // boot.
    QString current() const
    {
        SceneBase *s = sm()->CurrentScene();
        return s ? s->Name() : QString();
    }
    // Changes the arcade's state behind the app's back. The check returns from this helper only;
    // it marks the running test as failed, and the path and status in the message tell which call
    // was refused.
    void control(const QByteArray &verb, const QString &path, const QJsonObject &body = {})
    {
        const ArcadeControl::Reply r = arcade.call(verb, path, body);
        QVERIFY2(r.status == 200, qPrintable(path + QStringLiteral(": ") + QString::number(r.status)));
    }
    void openCatalogue()
    {
        // The token has to be stored before the splash scene is created, because the test expects
        // a signed-in start that ends on the prize list and not on the login screen.
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        Preferences::Save();
        sm()->CreateBootScene(QStringLiteral("SceneSplash"));
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("ScenePrizeList"); }, 30000));
    }
    // A second app start within one test. It deliberately bypasses init(): the arcade keeps its
    // clock, its grants already given and its request log, which is what the once-per-day checks
    // depend on.
    void restart()
    {
        cleanup();
        h.setUp();
        arcade.applyToApp();
    }
    void shot(const QString &name)
    {
        h.settle();
        QVERIFY(h.window()->grabWindow().save(TestIsolation::outputPath(name + QStringLiteral(".png"))));
    }
    int reproCount(const QString &name) const
    {
        // init() clears the recorded events, so counts begin at zero for each test.
        return int(Analytics::ReproRecords(name).size());
    }
    // Closes each login-bonus dialog once it has opened, until `count` were seen and none is
    // open; notes how many dialogs were ever open at once. `shots`: a screenshot of each.
    QList<Shown> closeDialogs(int count, const QString &shots = {}, double maxMs = 30000)
    {
        QList<Shown> seen;
        m_maxVisible = 0;
        h.stepUntil([&] {
            // Measured on each step before anything is closed, otherwise an overlap that lasts a
            // single frame would be missed.
            m_maxVisible = std::max(m_maxVisible, int(DialogManager::Instance()->VisibleDialogs().size()));
            DialogBase *d = DialogManager::Instance()->VisibleDialog();
            // A dialog is read and closed only after its opening animation has ended. One that is
            // neither tickets nor points is left open and the stepping goes on, so it surfaces as
            // a time-out with too few entries.
            if (d && d->isVisible() && d->IsEndAnimation()) {
                if (auto *t = qobject_cast<BonusTicketsDialog *>(d))
                    seen.append({QStringLiteral("tickets"), t->Caption(), t->Subtitle(), t->LimitDate()});
                else if (auto *p = qobject_cast<LoginPointDialog *>(d))
                    seen.append({QStringLiteral("points"), p->Caption(), p->Description(), QString()});
                else
                    return false;
                // The entry was appended already, so the pictures are numbered from 1:
                // "bonus_ja_1", "bonus_ja_2" and so on.
                if (!shots.isEmpty())
                    shot(shots + QString::number(seen.size()));
                d->CloseDialog(true);
            }
            // Both halves matter. The count keeps the loop from stopping in the gap between two
            // dialogs, and the second half lets the last one finish closing. On a time-out the
            // list is simply shorter, which the callers' size checks catch.
            return int(seen.size()) >= count && !DialogManager::Instance()->VisibleDialog();
        }, maxMs);
        return seen;
    }
    // Steps until the chain's last call has gone out and a second more; yields whether any
    // bonus dialog opened meanwhile.
    bool quietAfter(const QString &lastCall)
    {
        bool opened = false;
        // Latches: once a dialog has been seen the answer stays true, even if it is gone by the
        // last step.
        const auto watch = [&] { opened = opened || DialogManager::Instance()->VisibleDialog(); };
        // Counts requests since the arcade's log was last cleared, so an earlier call to the same
        // path satisfies this at once. Clear the log first when only the current start should
        // count.
        h.stepUntil([&] { watch(); return arcade.requestsTo(lastCall) >= 1; }, 30000);
        // The condition is never true, so this runs the full second and gives a late dialog time
        // to appear.
        h.stepUntil([&] { watch(); return false; }, 1000);
        return opened;
    }
    // Creates the dialog when there is none yet, so a test can ask whether it is visible without
    // checking that it exists.
    TutorialDialog *tutorial() const { return DialogManager::Instance()->GetOrCreateDialog<TutorialDialog>(); }
    // A horizontal drag from (500, 500) by dx, given straight to the flick object. A negative dx
    // moves to the left, which asks for the following page.
    void flick(TutorialDialog *d, double dx)
    {
        d->m_FlickObject->Press(QPointF(500, 500));
        d->m_FlickObject->Release(QPointF(500 + dx, 500));
    }
    Footer *footer() const
    {
        // Null until the prize list exists; the polling callers test for that.
        auto *scene = qobject_cast<ScenePrizeList *>(sm()->FindScene(QStringLiteral("ScenePrizeList")));
        return scene ? scene->m_Footer.data() : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(arcade.start(&error), qPrintable(error));
        // Pins the device language, so the start comes up in Japanese whatever machine runs the
        // test.
        SceneSplash::s_DeviceLocale = [] { return QLocale(QLocale::Japanese, QLocale::Japan); };
        // Pins the screen density too, so the distances used in the flick tests do not depend on
        // the display.
        FlickObject::s_DotsPerInch = [] { return 100.0; };
        LoginBonus::Install();
    }
    void cleanupTestCase()
    {
        LoginBonus::Uninstall();
        arcade.stop();
    }
    void init()
    {
        h.setUp();
        arcade.applyToApp();
        // Back to noon on 15 June 2030 in Japan. Without the reset the day's bonuses would count
        // as already taken by the test before.
        control("POST", QStringLiteral("/reset"), {{QStringLiteral("now"), kNoon}});
        TokenCheck::Install();
        Analytics::ClearRecorded();
        // Off by default, because the bonuses wait until the tutorial is closed. The tutorial test
        // switches it on for itself.
        Preferences::SetInt(DF::PREFS_KEY_SHOW_TUTORIAL, 0);
        // The day of the last points bonus would otherwise carry over from the previous test.
        Preferences::DeleteKey(DF::PREFS_KEY_LOGIN_POINT);
        Preferences::Save();
    }
    void cleanup()
    {
        Environment::SetSettingsOverride({});
        h.tearDownApp({QStringLiteral("ScenePrizeList"), QStringLiteral("SceneSplash")});
    }

    void bonusesOncePerDayInOrder()
    {
        openCatalogue();
        const QList<Shown> first = closeDialogs(3, QStringLiteral("bonus_ja_"));
        QCOMPARE(first.size(), 3);
        QCOMPARE(first[0].kind, QStringLiteral("tickets"));
        QCOMPARE(first[0].caption, fmt("login_tickets_dialog_title", 1));
        QCOMPARE(first[0].text, UiText::Get(QStringLiteral("login_tickets_dialog_login")));
        // Seven days after the grant, to the minute: 15 June 12:00 in Japan gives 22 June 12:00.
        // The event tickets below run for three days, to 18 June 12:00.
        QCOMPARE(first[0].limitDate, QStringLiteral("2030/06/22 12:00"));
        QCOMPARE(first[1].kind, QStringLiteral("tickets"));
        QCOMPARE(first[1].caption, fmt("event_tickets_dialog_title", 2));
        QCOMPARE(first[1].text, UiText::Get(QStringLiteral("login_tickets_dialog_event")));
        QCOMPARE(first[1].limitDate, QStringLiteral("2030/06/18 12:00"));
        QCOMPARE(first[2].kind, QStringLiteral("points"));
        QCOMPARE(first[2].caption, UiText::Get(QStringLiteral("login_point_bonus")));
        QCOMPARE(first[2].text, fmt("login_point_get", 10));
        QCOMPARE(m_maxVisible, 1);
        QCOMPARE(reproCount(QStringLiteral("GET_TICKET")), 1);
        QCOMPARE(reproCount(QStringLiteral("LOGIN_COMPLETE_LOGINBONUS")), 1);
        // The stored day comes from the machine's calendar, not from the arcade's clock, which
        // stands in 2030. Do not compare it with kNoon.
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_LOGIN_POINT), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        // Closing the points refreshes the footer: the new balance and the new tickets.
        QVERIFY(footer());
        // 510 includes the 10 points just granted. The 8 tickets below are the 5 the account
        // starts with, plus 1 for the login and 2 for the event.
        QVERIFY(h.stepUntil([&] { return footer()->UserPointText() == QStringLiteral("510"); }, 10000));
        QVERIFY(h.stepUntil([&] { return footer()->UserTicketText() == QStringLiteral("8"); }, 10000));

        // 23:30 the same day: nothing more today.
        control("POST", QStringLiteral("/clock"), {{QStringLiteral("advance_ms"), 11.5 * 3600 * 1000}});
        restart();
        // The first start already called these paths. With the log emptied, quietAfter() waits for
        // this start's calls and the count of 1 below is exact.
        control("DELETE", QStringLiteral("/requests"));
        openCatalogue();
        // The app still walks the whole chain and asks the server; it is the answers that hold
        // nothing to show.
        QVERIFY(!quietAfter(QStringLiteral("/points/login")));
        QCOMPARE(arcade.requestsTo(QStringLiteral("/users/loginTickets")), 1);

        // 00:30 the next day: the whole chain again.
        control("POST", QStringLiteral("/clock"), {{QStringLiteral("advance_ms"), 1 * 3600 * 1000}});
        restart();
        openCatalogue();
        const QList<Shown> next = closeDialogs(3);
        QCOMPARE(next.size(), 3);
        QCOMPARE(next[0].caption, fmt("login_tickets_dialog_title", 1));
        // The expiry follows the moment of the grant: 16 June 00:30 plus seven days. A limit
        // rounded to the end of a day would show here.
        QCOMPARE(next[0].limitDate, QStringLiteral("2030/06/23 00:30"));
        QCOMPARE(next[1].caption, fmt("event_tickets_dialog_title", 2));
        QCOMPARE(next[2].text, fmt("login_point_get", 10));
    }

    // Empty grants give no dialog; several give several, one after the other; no points today
    // give no points dialog but the footer still refreshes.
    void severalGrantsOneAtATime()
    {
        // Switches off the regular login tickets, event tickets and points, leaving three extra
        // grants of 2, 0 and 3 tickets. The 0 must vanish without a dialog, so two are expected,
        // in the order of the array.
        control("POST", QStringLiteral("/bonuses"),
                {{QStringLiteral("login_tickets"), QJsonObject{{QStringLiteral("num"), 0}}},
                 {QStringLiteral("event_tickets"), QJsonObject{{QStringLiteral("active"), false}}},
                 {QStringLiteral("login_points"), 0},
                 {QStringLiteral("account"), 1001},
                 {QStringLiteral("grants"), QJsonArray{QJsonObject{{QStringLiteral("num"), 2}}, QJsonObject{{QStringLiteral("num"), 0}},
                                                       QJsonObject{{QStringLiteral("num"), 3}}}}});
        openCatalogue();
        const QList<Shown> seen = closeDialogs(2);
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].caption, fmt("login_tickets_dialog_title", 2));
        QCOMPARE(seen[1].caption, fmt("login_tickets_dialog_title", 3));
        QCOMPARE(m_maxVisible, 1);
        QVERIFY(!quietAfter(QStringLiteral("/points/login")));
        // One record covers the whole ticket answer, although it opened two dialogs.
        QCOMPARE(reproCount(QStringLiteral("GET_TICKET")), 1);
        QCOMPARE(reproCount(QStringLiteral("LOGIN_COMPLETE_LOGINBONUS")), 0);
        QVERIFY(h.stepUntil([&] { return footer() && footer()->UserTicketText() == QStringLiteral("10"); }, 10000)); // 5 + 2 + 3
    }

    void refusedTicketAnswerSkipsThePoints()
    {
        // The refusal sits in the body: the HTTP status is 200 and only "result" is false, so a
        // check of the status alone would take it for a success.
        control("POST", QStringLiteral("/faults"), {{QStringLiteral("path"), QStringLiteral("/1.0/users/loginTickets")},
                                                    {QStringLiteral("status"), 200},
                                                    {QStringLiteral("body"), QStringLiteral(R"({"result":false})")}});
        openCatalogue();
        QVERIFY(!quietAfter(QStringLiteral("/users/loginTickets")));
        // Extra time for a points request to go out, so that the zero below means it was not sent
        // and not merely that it was late.
        h.stepFor(1000);
        QCOMPARE(arcade.requestsTo(QStringLiteral("/points/login")), 0);
        QCOMPARE(reproCount(QStringLiteral("GET_TICKET")), 0);
    }

    // The tutorial once: the preference is cleared when it shows, each page in turn, and the
    // bonuses follow when it closes; the next start shows none.
    void tutorialShownOnce()
    {
        // Overrides the 0 from init(), and has to be saved before the boot that reads it.
        Preferences::SetInt(DF::PREFS_KEY_SHOW_TUTORIAL, 1);
        Preferences::Save();
        openCatalogue();
        QVERIFY(h.stepUntil([&] { return tutorial()->isVisible() && tutorial()->IsEndAnimation(); }, 30000));
        // Cleared already while the dialog is open, so a user who quits halfway does not see it
        // again.
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_SHOW_TUTORIAL), 0);
        QCOMPARE(arcade.requestsTo(QStringLiteral("/users/loginTickets")), 0); // the bonuses wait for it
        TutorialDialog *d = tutorial();
        QCOMPARE(d->PageCount(), 4);
        const QStringList lines = UiText::Current().TutorialDescriptionList();
        for (int page = 0; page < 4; ++page) {
            QCOMPARE(d->CurrentIndex(), page);
            QCOMPARE(d->Description(), lines.value(page));
            QVERIFY(d->CurrentImage().toString().contains(QStringLiteral("/Tutorial/ja/")));
            // Page 3 is the last of the four, and there the same button closes the dialog instead
            // of turning the page.
            QCOMPARE(d->NextText(), UiText::Get(page == 3 ? QStringLiteral("dialog_close") : QStringLiteral("tutorial_next")));
            QCOMPARE(d->PrevInteractable(), page > 0);
            const QList<QQuickItem *> dots = d->IndicatorButtons();
            QCOMPARE(dots.size(), 4);
            for (int i = 0; i < 4; ++i)
                QCOMPARE(dots[i]->isEnabled(), i == page);
            shot(QStringLiteral("tutorial_ja_page%1").arg(page + 1));
            // Looked up on each pass; the click on the last pass is the one that closes the
            // tutorial.
            QQuickItem *next = h.find(QStringLiteral("nextButton"));
            QVERIFY(next);
            h.click(next);
            h.step();
        }
        QVERIFY(h.stepUntil([&] { return !d->isVisible(); }, 2000));
        QCOMPARE(reproCount(QStringLiteral("TUTORIAL_COMPLETE_REGIST")), 1);
        QCOMPARE(closeDialogs(3).size(), 3);

        // No reset and no change of the clock: it is the same arcade day with the preference at 0,
        // so neither the tutorial nor a bonus may open.
        restart();
        openCatalogue();
        QVERIFY(!quietAfter(QStringLiteral("/users/loginTickets")));
        QVERIFY(!tutorial()->isVisible());
    }

    // Flicks turn one page and never leave the pages; next on the last page closes.
    void tutorialFlicks()
    {
        TutorialDialog *d = tutorial();
        QVERIFY(d);
        d->ShowDialog(true);
        h.stepFor(300);
        // Each pair is a drag distance and the page expected after it. From page 0, a drag to the
        // right stays at 0; two to the left reach 2; 10 is too short to turn; the next reaches 3
        // and another stays there; one to the right goes back to 2, and -20 is again too short.
        const QList<QPair<double, int>> steps = {{200, 0}, {-200, 1}, {-200, 2}, {10, 2}, {-200, 3}, {-200, 3}, {200, 2}, {-20, 2}};
        for (const auto &[dx, page] : steps) {
            flick(d, dx);
            QCOMPARE(d->CurrentIndex(), page);
        }
        // Flicking past the last page did not close the dialog; only the next button does that.
        QVERIFY(d->isVisible());
        // From page 2 the first call turns to page 3 and the second closes.
        d->onNext();
        d->onNext();
        QVERIFY(h.stepUntil([&] { return !d->isVisible(); }, 2000));
    }

    void tutorialWithOnePage()
    {
        TutorialDialog *d = tutorial();
        const QList<QUrl> all = d->PageImages();
        // A single page is first and last at once: the button already reads "close", there is
        // nothing before it, and a flick has nowhere to go.
        d->SetPageImages({all.value(0)});
        // Starts as true so that the false handed to the callback can be told from no callback at
        // all.
        bool closedOk = true;
        bool closed = false;
        d->ShowDialog(true, [&](bool ok) { closed = true; closedOk = ok; });
        h.stepFor(300);
        QCOMPARE(d->NextText(), UiText::Get(QStringLiteral("dialog_close")));
        QVERIFY(!d->PrevInteractable());
        flick(d, -200);
        QCOMPARE(d->CurrentIndex(), 0);
        d->onNext();
        // No frame is stepped in between, so the callback must run inside onNext() itself.
        QVERIFY(closed);
        QVERIFY(!closedOk);
        // Lets the closing animation run out before the full set of pictures is put back.
        h.stepFor(300);
        d->SetPageImages(all);
    }

    void tutorialInEveryLanguage_data()
    {
        // The code is the folder name in the picture's address, which is how the test sees that
        // the pictures follow the language along with the text.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("code");
        QTest::newRow("ja") << int(SystemLanguage::Japanese) << QStringLiteral("ja");
        QTest::newRow("en") << int(SystemLanguage::English) << QStringLiteral("en");
        QTest::newRow("zh") << int(SystemLanguage::ChineseSimplified) << QStringLiteral("zh");
        QTest::newRow("zh-TW") << int(SystemLanguage::ChineseTraditional) << QStringLiteral("zh-TW");
    }
    void tutorialInEveryLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, code);
        // Set before the dialog is shown, since the first page is checked as it opens.
        ApplicationLanguageUtil::setApplicationLanguage(SystemLanguage(language));
        TutorialDialog *d = tutorial();
        d->ShowDialog(true);
        h.stepFor(300);
        QVERIFY(d->CurrentImage().toString().contains(QStringLiteral("/Tutorial/%1/").arg(code)));
        QCOMPARE(d->Description(), UiText::Current().TutorialDescriptionList().value(0));
        // Guards the comparison above, which would also hold if both texts were empty.
        QVERIFY(!d->Description().isEmpty());
        QCOMPARE(d->NextText(), UiText::Get(QStringLiteral("tutorial_next")));
        shot(QStringLiteral("tutorial_first_page_%1").arg(code));
        d->CloseDialog(false);
        h.stepFor(300);
        // One language is enough for the turned layout. The window is resized while the dialog is
        // closed and turned back afterwards, so the next row starts upright.
        if (code == QStringLiteral("en")) {
            // Turned: the picture beside the text.
            h.resize(QSize(975, 450));
            h.stepFor(100);
            d->ShowDialog(true);
            h.stepFor(300);
            QVERIFY(d->Landscape());
            shot(QStringLiteral("tutorial_first_page_en_landscape"));
            d->CloseDialog(false);
            h.stepFor(300);
            h.resize(QSize(450, 975));
        }
        // The language is application-wide, so it is set back for whatever test comes next.
        ApplicationLanguageUtil::setApplicationLanguage(SystemLanguage::Japanese);
    }
};

QTEST_MAIN(TstBonus)
#include "tst_bonus.moc"
