// Paying for a play, the continue and keep offers, the assist button and the ticket pop-up:
// the decisions against scripted answers of a loopback API, the wire recorded, time stepped.
#include "AppHarness.h"
#include "LoopbackHttpServer.h"
#include "api/NetworkManager.h"
#include "catalogue/TicketsImage.h"
#include "dialogs/DialogManager.h"
#include "frame/Environment.h"
#include "frame/FrameDriver.h"
#include "frame/SceneManager.h"
#include "play/payment/Assist.h"
#include "play/payment/ContinueKeepDialogs.h"
#include "play/payment/PlayClock.h"
#include "play/payment/PlayPayment.h"
#include "play/payment/PlayPaymentDialog.h"
#include "play/payment/UseTicketPopUp.h"
#include "frame/ComponentLoader.h"

#include <QFile>
#include <cmath>
#include <QTemporaryDir>
#include <QTest>

using Answer = LoopbackHttpServer::Answer;

namespace {
// The leading 1.0 is the API version that init writes into the settings file, so both must change
// together.
const QByteArray CHECK_PAYMENT = "/1.0/booths/checkPlayPayment/";
const QByteArray AUTO_USE = "/1.0/users/changeTicketAutoUse/";
const QByteArray CHECK_POINT_TICKET = "/1.0/plays/checkPlayPointTicket/5/7/9/";
// Three tickets, the first one is spent.
const QByteArray THREE_TICKETS = "[{\"id\":11,\"kind\":\"login\",\"limitDate\":\"2027/01/02 10:00\"},"
                                 "{\"id\":12,\"kind\":\"event\",\"limitDate\":\"2027/01/03 10:00\"},"
                                 "{\"id\":13,\"kind\":\"HOTEN\",\"limitDate\":\"2027/01/04 10:00\"}]";
// Builds the reply of the payment check. The list goes in as raw text and must be a JSON array.
// The countdown is fixed at -1; tests that need a time set m_dialogReminingTime themselves.
QByteArray checkAnswer(bool result, bool primary, const QByteArray &list)
{
    return "{\"result\":" + QByteArray(result ? "true" : "false") + ",\"ticketPrimary\":" + (primary ? "true" : "false")
           + ",\"countdown\":-1,\"listData\":" + list + "}";
}
// Builds the reply of the point and ticket check. With method 1 tickets do not count as a way to
// pay: enough tickets without enough points still leads to the keep offer, while method 0 leads to
// a continue.
QByteArray enough(bool result, bool point, bool ticket, int method)
{
    return "{\"result\":" + QByteArray(result ? "true" : "false") + ",\"is_enough_point\":" + (point ? "true" : "false")
           + ",\"is_enough_ticket\":" + (ticket ? "true" : "false") + ",\"play_method\":" + QByteArray::number(method) + "}";
}
Answer answer(const QByteArray &body)
{
    Answer a;
    a.body = body;
    return a;
}
// Writes ticket ids as text, so that a message and its tickets compare as one string: the list 11
// gives [11], an empty list gives [].
QString ids(const QList<int> &t)
{
    QStringList s;
    for (int i : t)
        s << QString::number(i);
    return QStringLiteral("[") + s.join(QLatin1Char(',')) + QStringLiteral("]");
}
QStringList sl(std::initializer_list<const char *> items)
{
    QStringList l;
    for (const char *i : items)
        l << QString::fromUtf8(i);
    return l;
}
// In milliseconds, and added to PlayClock alone: the frame driver's own time does not move with
// it. init puts it back to 0, so a shift cannot reach the next row.
qint64 g_clockShift = 0; // real time that passed while no frames ran
}

// Drives a PlayPayment between two ends that the tests control: a loopback server gives the API
// answers, and callbacks write what would go to the booth and the screen into two lists. Nothing
// answers a booth message by itself, so a test calls OnBoothKeep or OnGameAssist where the booth
// would reply. Time moves by stepping frames or by shifting the clock.
class TstPlayPayment : public QObject
{
    Q_OBJECT
    AppHarness h;
    // Lives as long as the test object; init rewrites the one settings file in it for each row.
    QTemporaryDir dir;
    std::unique_ptr<LoopbackHttpServer> server;
    std::unique_ptr<PlayPayment> pay;
    QStringList wire;     // what went to the booth
    QStringList screen;   // what the screen was told
    // Handed over by PlayPayment when it opens the charge dialog. A test calls it to report that
    // the dialog was closed.
    std::function<void(bool)> chargeClosed;
    int chargeOpened = 0;

    // By default the booth takes points and tickets, which is what makes the payment choice
    // possible. A continueLimit of 0 means that lost plays are not limited.
    void makePayment(const QStringList &payments = {QStringLiteral("point"), QStringLiteral("ticket")}, int continueLimit = 0)
    {
        pay = std::make_unique<PlayPayment>();
        BoothResultData booth;
        booth.play_point = 100;
        booth.play_payments = payments;
        booth.continue_limit = continueLimit;
        // The ids 5, 7 and 9 must match the end of CHECK_POINT_TICKET, or the answers scripted for
        // that path would not be the ones used.
        pay->Setup(nullptr, booth, 5, 7, 9);
        PlayPayment::Wire w;
        // The callbacks record the message in the order sent and do nothing more, so comparing the
        // whole list also catches a message too many or in the wrong order.
        w.reserve = [this](const QList<int> &t) { wire << QStringLiteral("reserve:") + ids(t); };
        w.continuePlay = [this](const QList<int> &t) { wire << QStringLiteral("continue:") + ids(t); };
        w.keepReserve = [this](const QList<int> &t) { wire << QStringLiteral("keepReserve:") + ids(t); };
        w.continueCancel = [this] { wire << QStringLiteral("continueCancel"); };
        w.keep = [this] { wire << QStringLiteral("keep"); };
        w.keepCancel = [this] { wire << QStringLiteral("keepCancel"); };
        w.assist = [this] { wire << QStringLiteral("assist"); };
        w.askAssistRatio = [this] { wire << QStringLiteral("assistRatio"); };
        pay->SetWire(w);
        pay->OnNewPlayCancelled = [this] { screen << QStringLiteral("newPlayCancelled"); };
        // The flag is kept in the text, so a row can tell a run that ended with the assist kept
        // from a plain end.
        pay->OnLostRunOver = [this](bool keepAssist) { screen << (keepAssist ? QStringLiteral("runOver(assist kept)") : QStringLiteral("runOver")); };
        pay->OnKeepGranted = [this] { screen << QStringLiteral("keepGranted"); };
        // Runs the action at once, so no token check stands between a press and the payment
        // request.
        pay->CheckToken = [](std::function<void()> action) { action(); };
        // Opens no real dialog: it counts the call and keeps the callback, which lets a test
        // decide how long the user stays in the charge dialog.
        pay->OpenKeepCharge = [this](std::function<void(bool)> closed) {
            ++chargeOpened;
            chargeClosed = std::move(closed);
        };
    }
    // The dialog manager hands out one reused dialog and makes it if needed, so a row may ask for
    // IsActive even when the choice was never shown.
    PlayPaymentDialog *payDialog() { return DialogManager::Instance()->GetOrCreateDialog<PlayPaymentDialog>(); }
    // Runs until no request is outstanding and the dialogs have settled.
    void settle()
    {
        h.stepFor(50); // a routine that resumes starts its request on the next frame
        QVERIFY(h.stepUntil([] { return !NetworkManager::Instance()->IsSendRequest(); }));
        // These frames also run down any countdown on screen, so about 0.3 s must be allowed for
        // after each settle.
        h.stepFor(300);
    }
    // Gathers the bodies of all setting posts since init made the server. A caller that wants the
    // posts of one step must take the count before and after it.
    QList<QByteArray> autoUseBodies() const
    {
        QList<QByteArray> bodies;
        for (const auto &r : server->requests())
            if (r.target.startsWith(AUTO_USE))
                bodies << r.body;
        return bodies;
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppHarness::engine();
        // Frame time is in seconds and PlayClock wants milliseconds: 12.5 s with a shift of 30000
        // reads as 42500. Stepping frames therefore moves both clocks, a shift only this one.
        PlayClock::SetSource([] { return qint64(FrameDriver::instance().realtime() * 1000.0) + g_clockShift; });
    }
    void init()
    {
        h.setUp();
        g_clockShift = 0;
        wire.clear();
        screen.clear();
        chargeClosed = {};
        chargeOpened = 0;
        // Started before the settings are written, because its base URL goes into them.
        server = std::make_unique<LoopbackHttpServer>();
        // Answers requests without a script, such as the post that stores the ticket setting.
        server->setDefault(answer("{\"result\":true}"));
        QFile f(dir.filePath(QStringLiteral("settings.json")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("{\"m_UrlApi\":\"%1\",\"m_BaseApiVersion\":\"1.0\",\"m_UrlWWW\":\"https://www.example.test\",\"m_SessionKey\":\"s\"}")
                    .arg(server->baseUrl()).toUtf8());
        // Closed before the path is handed on, so the whole text is in the file when it is read.
        f.close();
        Environment::SetSettingsOverride(f.fileName());
        Environment::Instance()->GetProductFlavors(true);
        // Replaces quitting with nothing, so a quit asked for by the network manager does not end
        // the test process.
        NetworkManager::Instance()->m_QuitApp = [] {};
    }
    void cleanup()
    {
        // The payment goes first, while the application its routines and dialogs belong to still
        // exists. The server goes last, after everything that might still send to it.
        pay.reset();
        Environment::SetSettingsOverride({});
        h.tearDown();
        server.reset();
    }

    // Which message a start sends once the server answered the payment check.
    void paymentCheck_data()
    {
        QTest::addColumn<bool>("isContinue");
        QTest::addColumn<bool>("keepActive");
        QTest::addColumn<bool>("forceTicket");
        QTest::addColumn<QByteArray>("body");
        // The booth messages expected in order; the next column holds what the screen is told. An
        // empty list is a check too: nothing may be sent.
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<bool>("ticketPaid");
        QTest::addColumn<bool>("dialog");

        const QStringList none;
        QTest::newRow("tickets first, none held: reserve without tickets, point-paid")
            << false << false << false << checkAnswer(true, true, "[]") << sl({"reserve:[]"}) << none << false << false;
        // Ticket 11 heads the list and is the one spent; 12 and 13 must not appear in the message.
        QTest::newRow("tickets first, several held: only the first is sent")
            << false << false << false << checkAnswer(true, true, THREE_TICKETS) << sl({"reserve:[11]"}) << none << true << false;
        QTest::newRow("no tickets held: points without asking")
            << false << false << false << checkAnswer(true, false, "[]") << sl({"reserve:[]"}) << none << false << false;
        // Nothing is sent or told yet, as the play waits for an answer in the dialog.
        QTest::newRow("tickets held: the user chooses")
            << false << false << false << checkAnswer(true, false, THREE_TICKETS) << none << none << false << true;
        // The refusal outweighs the rest of the answer, which holds three tickets and puts tickets
        // first. No reservation was made, so the booth hears nothing.
        QTest::newRow("check refused: the play button comes back")
            << false << false << false << checkAnswer(false, true, THREE_TICKETS) << none << sl({"newPlayCancelled"}) << false << false;
        QTest::newRow("unreadable answer counts as refused")
            << false << false << false << QByteArray("<html>") << none << sl({"newPlayCancelled"}) << false << false;
        // ticketPrimary is false here, which would open the choice; the forced ticket skips it.
        QTest::newRow("continue that must use a ticket pays with the first at once")
            << true << false << true << checkAnswer(true, false, THREE_TICKETS) << sl({"continue:[11]"}) << none << true << false;
        QTest::newRow("forced ticket with none left sends a plain continue")
            << true << false << true << checkAnswer(true, false, "[]") << sl({"continue:[]"}) << none << false << false;
        // The same continue check as above, but a kept booth turns the message from continue into
        // keepReserve.
        QTest::newRow("kept booth, tickets first: keep_reserve with the first ticket")
            << true << true << false << checkAnswer(true, true, THREE_TICKETS) << sl({"keepReserve:[11]"}) << none << true << false;
        // Unlike a refused new play, a refused continue is told to the booth as well as to the
        // screen.
        QTest::newRow("continue check refused ends the run with continue_cancel")
            << true << false << false << checkAnswer(false, false, "[]") << sl({"continueCancel"}) << sl({"runOver"}) << false << false;
        QTest::newRow("kept booth check refused gives the booth up")
            << true << true << false << checkAnswer(false, false, "[]") << sl({"keepCancel"}) << sl({"runOver"}) << false << false;
    }
    // Puts the flags straight into the payment instead of playing up to them, then compares both
    // ends after the server's answer.
    void paymentCheck()
    {
        QFETCH(bool, isContinue);
        QFETCH(bool, keepActive);
        QFETCH(bool, forceTicket);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, told);
        QFETCH(bool, ticketPaid);
        QFETCH(bool, dialog);
        makePayment();
        server->script(CHECK_PAYMENT, {answer(body)});
        pay->m_IsKeep = keepActive;
        pay->isForceTicketUse = forceTicket;
        // Seconds for the countdown of a continue's choice. A new play shows no countdown.
        pay->m_dialogReminingTime = 15;
        // A continue has no button of its own to press here, so its routine is started directly.
        // PressPlay returns true when it has started a play.
        if (isContinue)
            pay->Routines().start(pay->DoCheckPlayPayment(true));
        else
            QVERIFY(pay->PressPlay());
        settle();
        QCOMPARE(wire, sent);
        QCOMPARE(screen, told);
        QCOMPARE(pay->IsUseTicket(), ticketPaid);
        QCOMPARE(payDialog()->IsActive(), dialog);
        // A forced ticket counts for one payment: the flag must be gone once a message went out,
        // even in the row where no ticket was left to send.
        if (forceTicket && !sent.isEmpty())
            QVERIFY(!pay->isForceTicketUse);
        // Checked for keepReserve alone: starting a play on the kept booth uses up the keep, and
        // both of its flags must fall together.
        if (keepActive && !sent.isEmpty() && sent.first().startsWith(QStringLiteral("keepReserve")))
            QVERIFY(!pay->m_IsKeep && !pay->m_IsKeepConfirm);
    }

    // How each way of closing the choice ends, for a new play and for a continue.
    void paymentDialog_data()
    {
        QTest::addColumn<bool>("isContinue");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<bool>("stillOpen");

        QTest::newRow("new play: background tap dismisses") << false << "background" << QStringList{} << sl({"newPlayCancelled"}) << false;
        // A continue must be answered, so a stray tap beside the dialog may not end the run. The
        // back key in the row after next does count as a refusal.
        QTest::newRow("continue: background tap does nothing") << true << "background" << QStringList{} << QStringList{} << true;
        QTest::newRow("new play: back key refuses") << false << "back" << QStringList{} << sl({"newPlayCancelled"}) << false;
        QTest::newRow("continue: back key refuses") << true << "back" << sl({"continueCancel"}) << sl({"runOver"}) << false;
        QTest::newRow("new play: cancel button") << false << "cancelButton" << QStringList{} << sl({"newPlayCancelled"}) << false;
        QTest::newRow("new play: points") << false << "pointButton" << sl({"reserve:[]"}) << QStringList{} << false;
        QTest::newRow("new play: ticket") << false << "ticketButton" << sl({"reserve:[11]"}) << QStringList{} << false;
        QTest::newRow("continue: ticket tapped twice pays once") << true << "ticketTwice" << sl({"continue:[11]"}) << QStringList{} << false;
        // The expiry has already sent continueCancel. A payment after that would ask the booth to
        // go on with a run it was told is over.
        QTest::newRow("continue: a tap after the countdown ran out sends nothing")
            << true << "expireThenTicket" << sl({"continueCancel"}) << sl({"runOver"}) << false;
    }
    // Opens the choice with three tickets, closes it in the way the row names, then checks
    // messages, screen, dialog and the stored setting.
    void paymentDialog()
    {
        QFETCH(bool, isContinue);
        QFETCH(QString, how);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, told);
        QFETCH(bool, stillOpen);
        makePayment();
        server->script(CHECK_PAYMENT, {answer(checkAnswer(true, false, THREE_TICKETS))});
        // Short enough for the expiry row to run out in 12 s of frames. It has no effect on a new
        // play.
        pay->m_dialogReminingTime = 12;
        if (isContinue)
            pay->Routines().start(pay->DoCheckPlayPayment(true));
        else
            QVERIFY(pay->PressPlay());
        settle();
        PlayPaymentDialog *d = payDialog();
        QVERIFY(d->IsActive());
        // Every ticket is listed, with its own picture and date as sent.
        QCOMPARE(d->VisibleTicketRows(), 3);
        QCOMPARE(d->TicketRows().at(2)->ExpirationDate(), QStringLiteral("2027/01/04 10:00"));
        // The two kinds of start differ here: a continue has a countdown and ignores the
        // background, a new play is the reverse.
        QCOMPARE(d->IsShowCountDown(), isContinue);
        QCOMPARE(d->m_CloseDialogWhenBackgroundClicked, !isContinue);
        h.stepFor(600); // past the click guard's grace time
        // Taken before the dialog is answered, so the difference below counts this answer's posts
        // alone.
        const int autoUseBefore = int(autoUseBodies().size());
        if (how == QStringLiteral("background")) {
            // A point in the corner of the window, outside the dialog.
            h.tapAt(QPoint(2, 2));
        } else if (how == QStringLiteral("back")) {
            SceneManager::Instance()->NotifyBackKeyDown();
        } else if (how == QStringLiteral("ticketTwice")) {
            // The handler is called twice directly rather than clicked, so the second call reaches
            // the dialog although it is already closing. It has to refuse by its own state.
            d->onTicketPlay();
            d->onTicketPlay();
        } else if (how == QStringLiteral("expireThenTicket")) {
            h.stepFor(12000, 50);
            // Waits for the screen to be told of the end, so both handler calls below come after
            // the expiry has been dealt with.
            QVERIFY(h.stepUntil([&] { return !screen.isEmpty(); }));
            d->onTicketPlay();
            d->onPointPlay();
        } else {
            // Any other value of how is the object name of a button in the dialog.
            h.click(d->findChild<QQuickItem *>(how));
        }
        h.stepFor(500);
        settle();
        QCOMPARE(wire, sent);
        QCOMPARE(screen, told);
        QCOMPARE(d->IsActive(), stillOpen);
        // Only an accepted choice stores the setting.
        const bool accepted = !sent.isEmpty() && !sent.contains(QStringLiteral("continueCancel"));
        QCOMPARE(int(autoUseBodies().size()) - autoUseBefore, accepted ? 1 : 0);
    }

    // The dialog is reused: its rows grow and shrink with the tickets held; both layouts.
    void pooledRowsAndLayouts()
    {
        makePayment();
        // Two answers for the same path, taken in order: three tickets for the first press, one
        // for the second.
        server->script(CHECK_PAYMENT, {answer(checkAnswer(true, false, THREE_TICKETS)),
                                       answer(checkAnswer(true, false, "[{\"id\":21,\"kind\":\"new\",\"limitDate\":\"x\"}]"))});
        QVERIFY(pay->PressPlay());
        settle();
        PlayPaymentDialog *d = payDialog();
        // Refused while the choice of the first press is still open; otherwise two payments could
        // run side by side.
        QVERIFY(!pay->PressPlay()); // one start at a time
        QCOMPARE(d->TicketRows().size(), 3);
        QCOMPARE(d->IsLandscapeLayout(), false);
        // The sizes of the upright layout, with the buttons in one column. The turn below swaps in
        // the wide layout without opening the dialog again.
        QCOMPARE(d->dialogWidth(), 1000);
        QCOMPARE(d->dialogHeight(), 1820);
        QCOMPARE(d->buttonColumns(), 1);
        QCOMPARE(d->buttonBottomMargin(), 80);
        QCOMPARE(d->blockSpacing(), 40);
        d->OnOrientationChanged(true);
        QCOMPARE(d->dialogWidth(), 1440);
        QCOMPARE(d->dialogHeight(), 1040);
        QCOMPARE(d->buttonColumns(), 2);
        QCOMPARE(d->ticketColumns(), 2);
        QCOMPARE(d->buttonBottomMargin(), 40);
        QCOMPARE(d->blockSpacing(), 0);
        // Ends the first start, after which PressPlay is accepted again.
        d->onCancel();
        settle();
        QVERIFY(pay->PressPlay());
        settle();
        // Down from three rows to one. A row left over from the first showing would offer a ticket
        // that is not in the new answer.
        QCOMPARE(d->TicketRows().size(), 1);
        QCOMPARE(d->VisibleTicketRows(), 1);
        TicketElement *row = d->TicketRows().first();
        QVERIFY(row->m_TicketImage && row->m_TicketImage->isVisible());
        // A text that is no date comes through unchanged, so the date is shown as the server sent
        // it and not parsed.
        QCOMPARE(row->ExpirationDate(), QStringLiteral("x"));
    }

    // The app away during a continue choice: time away comes off when it returns.
    void pauseDuringCountdown_data()
    {
        QTest::addColumn<int>("awaySeconds");
        QTest::addColumn<bool>("framesRun");
        QTest::addColumn<bool>("closed");
        // With no frames, the dialog can learn of the 30 s from PlayClock alone. The next row
        // moves the same clock through frames, and both must end alike.
        QTest::newRow("30 s away with 12 s left, no frames meanwhile") << 30 << false << true;
        QTest::newRow("30 s away with 12 s left, frames running meanwhile") << 30 << true << true;
        // About 11.7 s are left on leaving, so 5 s away leaves roughly 6.7 s and the choice stays
        // open.
        QTest::newRow("5 s away: about 6 s are left") << 5 << true << false;
    }
    void pauseDuringCountdown()
    {
        QFETCH(int, awaySeconds);
        QFETCH(bool, framesRun);
        QFETCH(bool, closed);
        makePayment();
        server->script(CHECK_PAYMENT, {answer(checkAnswer(true, false, THREE_TICKETS))});
        pay->m_dialogReminingTime = 12;
        pay->Routines().start(pay->DoCheckPlayPayment(true));
        settle(); // 0.3 s of the countdown ran
        PlayPaymentDialog *d = payDialog();
        QVERIFY(d->IsActive());
        const double before = d->RemainingTime();
        // Wide bounds, since the request takes some frames too. The exact value is kept in before
        // and used for the comparisons that follow.
        QVERIFY2(before > 8 && before < 12, qPrintable(QString::number(before)));
        d->OnApplicationPause(true);
        // Either way PlayClock moves on by the same number of seconds; the difference is whether
        // the dialog's own frames run meanwhile.
        if (framesRun)
            h.stepFor(awaySeconds * 1000.0, 100);
        else
            g_clockShift += awaySeconds * 1000;
        // Frozen while away: nothing counted twice.
        QCOMPARE(d->RemainingTime(), before);
        // Even 30 s of running frames must not let the countdown expire during the pause: the
        // refusal comes on return.
        QVERIFY(wire.isEmpty() && screen.isEmpty());
        d->OnApplicationPause(false);
        // One frame is enough for the time away to be taken off and, if nothing is left, for the
        // refusal to go out.
        h.step();
        if (closed) {
            QCOMPARE(wire, QStringList{QStringLiteral("continueCancel")});
            QCOMPARE(screen, QStringList{QStringLiteral("runOver")});
        } else {
            QVERIFY(d->IsActive());
            QVERIFY(qAbs(d->RemainingTime() - (before - awaySeconds)) < 0.1);
            // Whole seconds rounded down: 6.7 s left reads as 6.
            QCOMPARE(d->countDownText(), QStringLiteral("残り%1秒").arg(int(std::floor(d->RemainingTime()))));
        }
    }

    // The check box is stored when a method is chosen, and the play goes on either way.
    void checkBoxPosted_data()
    {
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("flag");
        QTest::addColumn<QString>("sent");
        // The flag posted follows the check box, not the method: a user who ticks it and still
        // pays with points stores 1.
        QTest::newRow("ticked, then points") << true << "pointButton" << QByteArray("flag=1") << "reserve:[]";
        QTest::newRow("ticked, then ticket") << true << "ticketButton" << QByteArray("flag=1") << "reserve:[11]";
        // An untouched box is posted as well, as 0.
        QTest::newRow("left clear, points") << false << "pointButton" << QByteArray("flag=0") << "reserve:[]";
    }
    void checkBoxPosted()
    {
        QFETCH(bool, toggle);
        QFETCH(QString, button);
        QFETCH(QByteArray, flag);
        QFETCH(QString, sent);
        makePayment();
        server->script(CHECK_PAYMENT, {answer(checkAnswer(true, false, THREE_TICKETS))});
        QVERIFY(pay->PressPlay());
        settle();
        PlayPaymentDialog *d = payDialog();
        QVERIFY(!d->IsTicketFirstTicked()); // starts as ticketPrimary
        if (toggle)
            h.click(d->findChild<QQuickItem *>(QStringLiteral("checkBox")));
        QCOMPARE(d->IsTicketFirstTicked(), toggle);
        h.click(d->findChild<QQuickItem *>(button));
        settle();
        // Compares the full list, so a second post of the same setting would fail too.
        QCOMPARE(autoUseBodies(), QList<QByteArray>{flag});
        QCOMPARE(wire, QStringList{sent});
    }

    // Plays in a row: the offer stops after the limit, and the count starts again.
    void continueLimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<bool>>("offers"); // per lost play in a row
        // With 3, the first and second lost plays are offered a continue and the third is not.
        // That end resets the count, so the fourth and fifth are offered again and the sixth is
        // not.
        QTest::newRow("limit 3: the third lost play ends the run") << 3 << QList<bool>{true, true, false, true, true, false};
        // The first lost play already reaches the limit, so the count is reset each time without
        // an offer.
        QTest::newRow("limit 1: never an offer") << 1 << QList<bool>{false, false};
        QTest::newRow("no limit") << 0 << QList<bool>{true, true, true, true};
    }
    void continueLimit()
    {
        QFETCH(int, limit);
        QFETCH(QList<bool>, offers);
        makePayment({QStringLiteral("point")}, limit);
        // Set as the default instead of a script, because the number of checks depends on the row.
        server->setDefault(answer(enough(true, true, false, 1)));
        for (int i = 0; i < offers.size(); ++i) {
            // Each lost play is compared by itself, without the messages of earlier rounds.
            wire.clear();
            pay->OnPlayBegins();
            // The result tells at once whether the limit allows an offer; the dialog itself
            // appears after the server's check, hence the settle below.
            const bool offered = pay->OnPlayLost();
            QCOMPARE(offered, offers.at(i));
            settle();
            ContinueDialog *c = PlayPayment::continueDialog();
            if (offered) {
                // Accept: the next play of the run.
                QVERIFY(c->IsActive());
                c->onOk();
                settle();
                QCOMPARE(wire, QStringList{QStringLiteral("continue:[]")});
            } else {
                QVERIFY(!c->IsActive());
                QCOMPARE(wire, QStringList{QStringLiteral("continueCancel")});
                // Back at the full limit, ready for the next run.
                QCOMPARE(pay->m_RemainingCount, limit);
            }
        }
    }

    // Whether the user can pay decides between the continue and the keep offer.
    void continueOrKeep_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("payments");
        QTest::addColumn<QString>("offer");
        QTest::addColumn<bool>("forced");
        const QStringList both{QStringLiteral("point"), QStringLiteral("ticket")};
        QTest::newRow("enough points: continue") << enough(true, true, false, 0) << both << "continue" << false;
        // Method 1 rules tickets out, so having enough of them does not help and the user is
        // offered time to buy points.
        QTest::newRow("points only booth, enough tickets: keep") << enough(true, false, true, 1) << both << "keep" << false;
        // Points fall short but tickets suffice. The continue is offered with the ticket forced,
        // which later skips the choice of payment.
        QTest::newRow("only tickets suffice: continue with a forced ticket") << enough(true, false, true, 0) << both << "continue" << true;
        QTest::newRow("nothing suffices: keep") << enough(true, false, false, 0) << both << "keep" << false;
        // Both flags say the user could pay, yet the refused check decides.
        QTest::newRow("check refused: the run ends, assist kept") << enough(false, true, true, 0) << both << "none" << false;
    }
    void continueOrKeep()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, payments);
        QFETCH(QString, offer);
        QFETCH(bool, forced);
        makePayment(payments);
        server->script(CHECK_POINT_TICKET, {answer(body)});
        // True in all rows, the refused one included: with no limit set, the return value does not
        // wait for the server's answer.
        QVERIFY(pay->OnPlayLost());
        settle();
        QCOMPARE(PlayPayment::continueDialog()->IsActive(), offer == QStringLiteral("continue"));
        QCOMPARE(PlayPayment::keepDialog()->IsActive(), offer == QStringLiteral("keep"));
        QCOMPARE(pay->isForceTicketUse, forced);
        // Set while the keep offer is waiting for an answer; the booth itself is not kept yet.
        QCOMPARE(pay->m_IsKeepConfirm, offer == QStringLiteral("keep"));
        if (offer == QStringLiteral("none")) {
            QCOMPARE(wire, QStringList{QStringLiteral("continueCancel")});
            QCOMPARE(screen, QStringList{QStringLiteral("runOver(assist kept)")});
            return;
        }
        // The offer runs out after the continue window: the run is over.
        h.stepFor(20000, 50);
        settle();
        // An unanswered keep offer ends with continueCancel too. keepCancel belongs to a booth
        // that has been kept.
        QCOMPARE(wire, QStringList{QStringLiteral("continueCancel")});
        QCOMPARE(screen, QStringList{QStringLiteral("runOver")});
    }

    // The continue offer answers once, and neither the back key nor a background tap closes it.
    void continueOfferTaps_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<bool>("stillOpen");
        QTest::newRow("OK tapped twice continues once") << "okTwice" << sl({"continue:[]"}) << false;
        QTest::newRow("OK after the window ran out sends nothing more") << "expireThenOk" << sl({"continueCancel"}) << false;
        QTest::newRow("back key and background tap do nothing") << "backAndBackground" << QStringList() << true;
        // The time in the store counts: 0.4 s are left when it opens and it stays open for 1 s.
        QTest::newRow("0.4 s left when the store opens: refused once the store took longer")
            << "storeTookLonger" << sl({"continueCancel"}) << false;
    }
    void continueOfferTaps()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, sent);
        QFETCH(bool, stillOpen);
        makePayment({QStringLiteral("point")});
        server->script(CHECK_POINT_TICKET, {answer(enough(true, true, false, 1))});
        pay->OnPlayLost();
        settle();
        ContinueDialog *c = PlayPayment::continueDialog();
        QVERIFY(c->IsActive());
        // Past the time in which a newly shown dialog ignores clicks.
        h.stepFor(600);
        if (how == QStringLiteral("okTwice")) {
            QQuickItem *ok = c->findChild<QQuickItem *>(QStringLiteral("okButton"));
            h.click(ok);
            // Called directly after the click, so the offer must know that it has been answered
            // already.
            c->onOk();
        } else if (how == QStringLiteral("expireThenOk")) {
            h.stepFor(20000, 50);
            c->onOk();
        } else if (how == QStringLiteral("backAndBackground")) {
            SceneManager::Instance()->NotifyBackKeyDown();
            h.tapAt(QPoint(2, 2));
        } else {
            // Fine 10 ms steps stop just under 0.4 s. The next check makes sure that time is
            // really left, or the row would test a plain expiry.
            QVERIFY(h.stepUntil([&] { return c->getReminingTime() <= 0.4; }, 20000, 10));
            QVERIFY(c->getReminingTime() > 0.38);
            // The store hides the offer without answering it. Closing the store brings the clock
            // up to date and finds the window over.
            pay->OnStoreWindowVisible();
            QVERIFY(!c->IsViewVisible());
            h.stepFor(1000);
            pay->OnStoreWindowClosed();
        }
        settle();
        QCOMPARE(wire, sent);
        QCOMPARE(c->IsActive(), stillOpen);
    }

    // A continue accepted on a ticket booth asks how to pay with the seconds that were left.
    void continueThenChoice()
    {
        makePayment();
        // Enough points and tickets with method 0, so the method of payment is still open after
        // the continue and the choice must follow.
        server->script(CHECK_POINT_TICKET, {answer(enough(true, true, true, 0))});
        server->script(CHECK_PAYMENT, {answer(checkAnswer(true, false, THREE_TICKETS))});
        pay->OnPlayLost();
        settle();
        ContinueDialog *c = PlayPayment::continueDialog();
        // 7.7 s here and 0.3 s from settle make 8 s, which leaves the 12 s in the text below.
        h.stepFor(7700, 50); // 8 s of the 20 have run
        QCOMPARE(c->description(), QStringLiteral("CONTINUE?<br>残り12秒"));
        h.click(c->findChild<QQuickItem *>(QStringLiteral("okButton")));
        settle();
        PlayPaymentDialog *d = payDialog();
        QVERIFY(d->IsActive());
        // The choice starts from what the continue had left, not from a fresh 20 s.
        QVERIFY2(d->RemainingTime() > 8 && d->RemainingTime() < 12, qPrintable(QString::number(d->RemainingTime())));
        // As a continue, the choice can't be dismissed by a tap beside it.
        QVERIFY(!d->m_CloseDialogWhenBackgroundClicked);
        h.click(d->findChild<QQuickItem *>(QStringLiteral("ticketButton")));
        settle();
        QCOMPARE(wire, QStringList{QStringLiteral("continue:[11]")});
        QVERIFY(pay->IsUseTicket());
    }

    // The keep window: 180 s from the press of the offer's button, counting on while paused
    // under the charge dialog and the store.
    void keepWindow_data()
    {
        QTest::addColumn<int>("awaySeconds");
        QTest::addColumn<QString>("back"); // how the keep dialog comes back
        QTest::addColumn<bool>("expired");
        // 180 - 100 leaves about 80 s, so the dialog comes back; 200 s are past the window. The
        // store rows test the edge one second to each side of 180.
        QTest::newRow("charge dialog closed after 100 s") << 100 << "chargeClosed" << false;
        QTest::newRow("charge dialog closed after the window") << 200 << "chargeClosed" << true;
        QTest::newRow("store closed after 179 s") << 179 << "storeClosed" << false;
        QTest::newRow("store closed after 181 s") << 181 << "storeClosed" << true;
    }
    // Accepts the keep offer, lets the booth grant it, passes the time away on the clock alone and
    // brings the dialog back as the row says.
    void keepWindow()
    {
        QFETCH(int, awaySeconds);
        QFETCH(QString, back);
        QFETCH(bool, expired);
        makePayment({QStringLiteral("point")});
        server->script(CHECK_POINT_TICKET, {answer(enough(true, false, false, 1))});
        pay->OnPlayLost();
        settle();
        BoothKeepDialog *k = PlayPayment::keepDialog();
        // The same dialog serves two stages: first as the offer, then, once the booth has granted
        // it, as the window for buying points.
        QVERIFY(k->IsActive() && !k->IsKeepDialog());
        h.click(k->findChild<QQuickItem *>(QStringLiteral("okButton")));
        h.stepFor(2000); // the server's answer takes 2 s, and counts
        QCOMPARE(wire, QStringList{QStringLiteral("keep")});
        // The booth's answer, given by hand. It turns the dialog into its second stage and opens
        // the charge dialog over it.
        pay->OnBoothKeep(true);
        h.stepFor(300);
        QCOMPARE(screen, QStringList{QStringLiteral("keepGranted")});
        // Paused and off the screen, but not closed: it is still waiting for an answer.
        QVERIFY(k->IsKeepDialog() && k->IsPauseDialog() && !k->IsActive());
        QCOMPARE(chargeOpened, 1);
        // Counted from the press, so the 2 s spent waiting for the booth are already off the 180.
        QVERIFY(qAbs(k->getReminingTime() - 178) < 0.1);
        // The 100MP comes from the play_point of 100 that makePayment gives the booth.
        QCOMPARE(k->description(), QStringLiteral("制限時間内にポイントチャージを行ってください<br>使用ポイント<font color=\"#FF0066\">100MP</font>"));
        // 2 s have run as frames, so a row of 100 adds 98 s.
        g_clockShift += (awaySeconds - 2) * 1000;
        if (back == QStringLiteral("chargeClosed")) {
            chargeClosed(false);
        } else {
            pay->OnStoreWindowVisible();
            pay->OnStoreWindowClosed();
        }
        // The single frame in which a returning dialog takes the time away into account.
        h.step();
        // An expired window gives the booth back with keepCancel, and m_IsKeep must fall so that a
        // later continue is not sent as keepReserve.
        if (expired) {
            QCOMPARE(wire, (QStringList{QStringLiteral("keep"), QStringLiteral("keepCancel")}));
            QCOMPARE(screen, (QStringList{QStringLiteral("keepGranted"), QStringLiteral("runOver")}));
            QVERIFY(!pay->m_IsKeep);
            return;
        }
        QVERIFY(k->IsActive() && k->IsViewVisible());
        // Less the 0.3 s of frames after the keep was granted.
        QVERIFY(qAbs(k->getReminingTime() - (180 - awaySeconds - 0.3)) < 0.2);
        // Left to run out on screen.
        h.stepFor((180 - awaySeconds) * 1000.0 + 200, 50);
        QCOMPARE(wire, (QStringList{QStringLiteral("keep"), QStringLiteral("keepCancel")}));
    }

    // Leaving the booth takes the offers down without answering them.
    void leavingTakesOffersDown_data()
    {
        QTest::addColumn<bool>("kept");
        QTest::newRow("continue offer on screen") << false;
        QTest::newRow("kept booth under the charge dialog") << true;
    }
    void leavingTakesOffersDown()
    {
        QFETCH(bool, kept);
        makePayment({QStringLiteral("point")});
        // Not having enough points is what brings the keep offer, so the point flag is the
        // opposite of kept.
        server->script(CHECK_POINT_TICKET, {answer(enough(true, !kept, false, 1))});
        pay->OnPlayLost();
        settle();
        // Both dialogs are countdown dialogs; the common base lets the checks below serve both
        // rows.
        PlayCountdownDialog *d = kept ? static_cast<PlayCountdownDialog *>(PlayPayment::keepDialog())
                                      : static_cast<PlayCountdownDialog *>(PlayPayment::continueDialog());
        // Takes the booth through the grant, which leaves the dialog paused rather than visible.
        // Stop has to reach it in that state too.
        if (kept) {
            PlayPayment::keepDialog()->onOk();
            pay->OnBoothKeep(true);
            h.stepFor(300);
            QVERIFY(d->IsPauseDialog());
        }
        QVERIFY(d->IsWaitingForAnswer());
        // Holds the keep message in the kept row and is empty in the other. Stop may add neither a
        // cancel nor a payment.
        const QStringList before = wire;
        pay->Stop();
        h.stepFor(300);
        QVERIFY(!d->IsWaitingForAnswer() && !d->IsActive() && !d->IsPauseDialog());
        QCOMPARE(wire, before);
        // Nothing answers later either.
        pay->OnStoreWindowClosed();
        // 200 s go beyond both the 20 s and the 180 s window, so a countdown still running would
        // show itself as a message.
        h.stepFor(200000, 100);
        QCOMPARE(wire, before);
        QVERIFY(!DialogManager::Instance()->IsAnyDialogVisible());
    }

    // "Points bought": the charge check plays on the kept booth, or goes back to charging.
    void keepCharge_data()
    {
        QTest::addColumn<QStringList>("payments");
        // The answers after the first, one for each time the user says points were bought. Their
        // number sets the rounds of the loop.
        QTest::addColumn<QList<QByteArray>>("checks");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<int>("charges");
        QTest::addColumn<bool>("choice");
        const QStringList point{QStringLiteral("point")};
        QTest::newRow("enough now: keep_reserve") << point << QList<QByteArray>{enough(true, true, false, 1)}
                                                   << sl({"keep", "keepReserve:[]"}) << 1 << false;
        // Still short is no refusal: the booth stays kept and the charge dialog opens a second
        // time, hence two charges.
        QTest::newRow("still short: the charge dialog again, then enough")
            << point << QList<QByteArray>{enough(true, false, false, 1), enough(true, true, false, 1)}
            << sl({"keep", "keepReserve:[]"}) << 2 << false;
        // The failed check cancels the keep even though its point flag says there is enough.
        QTest::newRow("check fails: keep_cancel") << point << QList<QByteArray>{enough(false, true, false, 1)}
                                                   << sl({"keep", "keepCancel"}) << 1 << false;
        QTest::newRow("ticket booth: the choice gets the rest of the keep window")
            << QStringList{QStringLiteral("point"), QStringLiteral("ticket")} << QList<QByteArray>{enough(true, true, false, 0)}
            << sl({"keep"}) << 1 << true;
    }
    void keepCharge()
    {
        QFETCH(QStringList, payments);
        QFETCH(QList<QByteArray>, checks);
        QFETCH(QStringList, sent);
        QFETCH(int, charges);
        QFETCH(bool, choice);
        makePayment(payments);
        // The first answer belongs to OnPlayLost and must fall short, as the keep offer depends on
        // it. The row's checks follow on the same path.
        QList<Answer> answers{answer(enough(true, false, false, 1))};
        for (const QByteArray &c : checks)
            answers << answer(c);
        server->script(CHECK_POINT_TICKET, answers);
        server->script(CHECK_PAYMENT, {answer(checkAnswer(true, false, THREE_TICKETS))});
        pay->OnPlayLost();
        settle();
        BoothKeepDialog *k = PlayPayment::keepDialog();
        // Accepts the offer; the grant on the next line then opens the charge dialog and sets
        // chargeClosed.
        k->onOk();
        pay->OnBoothKeep(true);
        for (int round = 0; round < checks.size(); ++round) {
            // Shifted before the charge dialog closes, so the 30 s come off the keep window as
            // time away.
            g_clockShift += 30000; // buying takes 30 s
            chargeClosed(false);
            h.stepFor(300);
            QVERIFY(k->IsActive());
            // In this stage OK means that points were bought, and starts the next check instead of
            // asking for a keep.
            k->onOk();
            k->onOk(); // a second tap answers nothing more
            settle();
        }
        QCOMPARE(chargeOpened, charges);
        QCOMPARE(wire, sent);
        QCOMPARE(payDialog()->IsActive(), choice);
        if (choice) {
            // About 180 - 30 s of buying: the booth is held that long.
            const double left = payDialog()->RemainingTime();
            // One round of 30 s from 180 leaves a little under 150 s. A choice with a fresh 20 s
            // would fall below the lower bound.
            QVERIFY2(left > 120 && left < 150, qPrintable(QString::number(left)));
            h.click(payDialog()->findChild<QQuickItem *>(QStringLiteral("pointButton")));
            settle();
            QCOMPARE(wire, (sl({"keep", "keepReserve:[]"})));
            // Paying from the choice uses up the keep just as a direct keepReserve does.
            QVERIFY(!pay->m_IsKeep);
        }
    }

    // The gauge maps a ratio onto its range.
    void assistGauge_data()
    {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<double>("shown");
        QTest::newRow("0..1, 40 %") << 0.0 << 1.0 << 40.0 << 0.4;
        // The ratio is spread over the range: 0.2 + (0.8 - 0.2) * 0.5 = 0.5.
        QTest::newRow("0.2..0.8, 50 %") << 0.2 << 0.8 << 50.0 << 0.5;
        // Capped at 100 % before it is spread, so 250 gives the top of the range, 0.8.
        QTest::newRow("over 100 % is full") << 0.2 << 0.8 << 250.0 << 0.8;
        // With both ends equal there is no range to spread over, so 30 % shows as 0.3 and not as
        // the 0.5 of the ends.
        QTest::newRow("empty range shows the value") << 0.5 << 0.5 << 30.0 << 0.3;
        // -1 becomes 0 and 3 becomes 1, which leaves the full range and 0.25.
        QTest::newRow("settings out of range read as 0 and 1") << -1.0 << 3.0 << 25.0 << 0.25;
        QTest::newRow("negative ratio is ignored") << 0.0 << 1.0 << -5.0 << 0.0;
    }
    void assistGauge()
    {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(double, ratio);
        QFETCH(double, shown);
        AssistButton button;
        AssistGauge gauge;
        gauge.setGaugeMinValue(lo);
        gauge.setGaugeMaxValue(hi);
        // The gauge is joined to the button by hand, so both are tested without loading a view.
        button.m_AssistGauge = &gauge;
        button.SetAssistRatio(ratio);
        QVERIFY(qAbs(gauge.value() - shown) < 1e-9);
        // Ignored rather than capped: capping would move the gauge to 1, while the value must stay
        // as it was.
        gauge.SetGaugeValue(1.5); // outside 0..1: ignored
        QVERIFY(qAbs(gauge.value() - shown) < 1e-9);
    }

    // The button's states through a play: gauge, send, the request and the answer.
    void assistButtonFlow()
    {
        makePayment();
        BoothResultData booth;
        booth.is_assist_booth = true;
        booth.play_payments = {QStringLiteral("point")};
        auto *button = new AssistButton(h.screens());
        AssistGauge gauge;
        button->m_AssistGauge = &gauge;
        // Given before the second Setup, which replaces the plain booth of makePayment with an
        // assist booth.
        pay->SetAssistButton(button);
        pay->Setup(nullptr, booth, 5, 7, 9);
        // Replaces the recording callbacks with the two assist ones; the rest stay empty, as this
        // flow sends no payment.
        PlayPayment::Wire w;
        w.assist = [this] { wire << QStringLiteral("assist"); };
        w.askAssistRatio = [this] { wire << QStringLiteral("assistRatio"); };
        pay->SetWire(w);
        using S = AssistButton::AssistButtonState;
        QCOMPARE(button->CurrentState(), S::Wait);
        // The start of a play asks the booth for the ratio; the button itself stays as it is until
        // an answer comes.
        pay->OnPlayBegins();
        QCOMPARE(wire, QStringList{QStringLiteral("assistRatio")});
        // Wraps a percentage in the nested object that OnAssistRatio takes.
        const auto ratio = [](double r) { return QJsonObject{{QStringLiteral("assist_ratio"), QJsonObject{{QStringLiteral("ratio"), r}}}}; };
        pay->OnAssistRatio(ratio(60));
        QCOMPARE(button->CurrentState(), S::ShowGauge);
        QVERIFY(qAbs(gauge.value() - 0.6) < 1e-9);
        // A full gauge is shown for about half a second first: the state is unchanged after 450 ms
        // and has moved on after 550 ms.
        pay->OnAssistRatio(ratio(100));
        h.stepFor(450);
        QCOMPARE(button->CurrentState(), S::ShowGauge);
        h.stepFor(100);
        QCOMPARE(button->CurrentState(), S::AssistActive);
        // The highlight starts 0.1 s later, pulses for 2.1 s, then full white.
        QCOMPARE(button->highlightAlpha(), 1.0);
        h.stepFor(150);
        QVERIFY(button->IsAnimating());
        QVERIFY(button->highlightAlpha() >= AssistButton::AlphaMin && button->highlightAlpha() < 1.0);
        // Longer than the 2.1 s of pulsing, which is three cycles of 0.7 s.
        h.stepFor(2200);
        QVERIFY(!button->IsAnimating());
        QCOMPARE(button->highlightAlpha(), 1.0);
        // A ratio arriving now is ignored.
        pay->OnAssistRatio(ratio(10));
        QCOMPARE(button->CurrentState(), S::AssistActive);
        // Still 100: the late ratio of 10 changed neither the state nor the stored value.
        QCOMPARE(button->AssistRatio(), 100.0);
        // Send: the dialog, then the request; the button waits for the answer.
        button->onSendClicked();
        h.stepFor(300);
        AssistDialog *dialog = DialogManager::Instance()->GetOrCreateDialog<AssistDialog>();
        QVERIFY(dialog->IsActive());
        // Unlike a continue offer, this dialog may be left by a background tap or the back key.
        QVERIFY(dialog->m_CloseDialogWhenBackgroundClicked && dialog->m_CloseDialogWhenPrevButtonClicked);
        h.click(dialog->findChild<QQuickItem *>(QStringLiteral("okButton")));
        h.stepFor(300);
        QCOMPARE(wire, (sl({"assistRatio", "assist"})));
        // The button is reset as the request goes out, before any answer, so the same full gauge
        // can't be sent twice.
        QCOMPARE(button->CurrentState(), S::Wait);
        QCOMPARE(button->AssistRatio(), 0.0);
        QCOMPARE(gauge.value(), 0.0);
        // The flag changes at once, but the button follows after about half a second, as the
        // checks at 450 and 550 ms show.
        pay->OnGameAssist(true);
        QVERIFY(pay->m_IsAssistUser);
        h.stepFor(450);
        QCOMPARE(button->CurrentState(), S::Wait);
        h.stepFor(100);
        QCOMPARE(button->CurrentState(), S::NowAssist);
        // Assisted: a ratio keeps NowAssist.
        pay->OnAssistRatio(ratio(100));
        // Longer than the half second after which a full ratio would otherwise turn the button to
        // AssistActive.
        h.stepFor(700);
        QCOMPARE(button->CurrentState(), S::NowAssist);
        // The end of the assist takes effect without a delay.
        pay->OnGameAssist(false);
        QCOMPARE(button->CurrentState(), S::Wait);
        QVERIFY(!pay->m_IsAssistUser);
    }

    void highlightCurve_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("alpha");
        // Starts midway between the darkest value 0.3 and full white 1.0.
        QTest::newRow("start") << 0.0 << 0.65;
        // 0.3 + 0.7 * 0.375 = 0.5625. At half the time to the darkest point a quarter of the way
        // down is done, so the fall starts slowly.
        QTest::newRow("quarter cycle") << 0.175 << 0.3 + 0.7 * (1 - 0.25) / 2;
        QTest::newRow("half cycle: darkest") << 0.35 << 0.3;
        // Back at the starting value, so one cycle joins the next without a jump.
        QTest::newRow("full cycle") << 0.7 << 0.65;
    }
    void highlightCurve()
    {
        QFETCH(double, t);
        QFETCH(double, alpha);
        QVERIFY2(qAbs(AssistButton::HighlightAlphaAt(t) - alpha) < 1e-6, qPrintable(QString::number(AssistButton::HighlightAlphaAt(t))));
    }

    // The pop-up fades per frame: 0.4 s wait, 20 frames in, 1.2 s hold, 20 frames out.
    void ticketPopUp()
    {
        // The component is held to the end of the test, and thus longer than the item made from it
        // is used.
        const std::unique_ptr<QQmlComponent> c = ComponentLoader::load(QStringLiteral("Catchova/Templates/UseTicketPopUpView.qml"));
        QVERIFY(c);
        auto *popUp = ComponentLoader::create<UseTicketPopUp>(*c, h.screens());
        QVERIFY(popUp && popUp->m_Picture && popUp->m_Outline && popUp->m_Text);
        QVERIFY(!popUp->isVisible());
        popUp->startPopUp();
        QVERIFY(popUp->isVisible());
        QCOMPARE(popUp->m_Text->property("text").toString(), QStringLiteral("チケットを消費しました"));
        // Stops 10 ms short of the 0.4 s wait, when the text must still be fully clear.
        h.stepFor(390, 10);
        QCOMPARE(popUp->m_Text->opacity(), 0.0);
        // Finds the first frame of the fade instead of assuming it, as the counts below start from
        // that frame.
        QVERIFY(h.stepUntil([&] { return popUp->m_Text->opacity() > 0; }, 100, 10));
        QCOMPARE(popUp->m_Picture->opacity(), 1.0); // opaque in the first frame
        // One frame of twenty: 1 / 20 = 0.05.
        QVERIFY(qAbs(popUp->m_Text->opacity() - 0.05) < 1e-9);
        QCOMPARE(popUp->m_Outline->opacity(), 0.0);
        for (int i = 0; i < 10; ++i)
            h.step(10);
        QVERIFY(qAbs(popUp->m_Text->opacity() - 0.55) < 1e-9);
        // The outline starts halfway: nothing up to frame 10, then a tenth per frame, so frame 11
        // gives 0.1 while the text is at 0.55.
        QVERIFY(qAbs(popUp->m_Outline->opacity() - 0.1) < 1e-9);
        // 1 + 10 + 9 makes frame 20, where text and outline are both full.
        for (int i = 0; i < 9; ++i)
            h.step(10);
        QVERIFY(qAbs(popUp->m_Text->opacity() - 1.0) < 1e-9);
        QVERIFY(qAbs(popUp->m_Outline->opacity() - 1.0) < 1e-9);
        // 10 ms short of the 1.2 s hold, so the text must not have begun to fade.
        h.stepFor(1190, 10);
        QVERIFY(qAbs(popUp->m_Text->opacity() - 1.0) < 1e-9);
        QVERIFY(h.stepUntil([&] { return popUp->m_Text->opacity() < 1; }, 100, 10));
        for (int i = 0; i < 5; ++i)
            h.step(10);
        // Six frames into the way out the outline is already gone, although the text still has
        // most of its fade before it.
        QCOMPARE(popUp->m_Outline->opacity(), 0.0);
        QCOMPARE(popUp->m_Picture->opacity(), 1.0); // stays opaque while fading
        QVERIFY(h.stepUntil([&] { return !popUp->isVisible(); }, 300, 10));
        // The picture does not fade with the text; it drops to 0 when the pop-up hides, which
        // leaves everything clear for the next start.
        QCOMPARE(popUp->m_Picture->opacity(), 0.0);
        QCOMPARE(popUp->m_Text->opacity(), 0.0);
    }
};

QTEST_MAIN(TstPlayPayment)
#include "tst_play_payment.moc"
