// Paying for plays on the local arcade's booths: a lost play continued with points or a
// ticket, a booth kept while points arrive, and staff assistance asked for and granted. The
// real play channel and API; the arcade's clock runs its play timers.
#include "AppHarness.h"
#include "ArcadeControl.h"
#include "api/ApiCalls.h"
#include "api/NetworkManager.h"
#include "dialogs/DialogManager.h"
#include "frame/ComponentLoader.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/FrameDriver.h"
#include "play/GameSocket.h"
#include "play/payment/Assist.h"
#include "play/payment/ContinueKeepDialogs.h"
#include "play/payment/PlayClock.h"
#include "play/payment/PlayPayment.h"
#include "play/payment/PlayPaymentDialog.h"
#include "platform/socketio/SocketIoClient.h"
#include "storage/Preferences.h"

#include <QJsonArray>
#include <QTest>

// Plays one account through PlayPayment and a live GameSocket, with the arcade's control calls
// setting up booths and balances and reading back what was really charged. enter() builds the
// socket and payment pair and points their callbacks at the counters below; the tests then press
// play, answer dialogs and step frames until a counter, a flag or the arcade's own record changes.
// Two clocks are involved: advance() moves the arcade's, while the h.step calls run the app's
// frames. The arcade is started once and reset before each test, and cleanup() must take the pair
// apart before the next enter().
class TstPlayPaymentArcade : public QObject
{
    Q_OBJECT
    AppHarness h;
    ArcadeControl arcade;
    std::unique_ptr<GameSocket> socket;
    // Holds a raw pointer to the socket above, so it has to be destroyed first; cleanup() keeps
    // that order.
    std::unique_ptr<PlayPayment> pay;
    int starts = 0;
    int ends = 0;
    // -1 means no entry event has come yet, so an entry count of 0 still ends the wait in enter().
    int entries = -1;
    QList<bool> keeps;
    QList<bool> assists;
    QStringList alerts;
    int charges = 0;
    int runsOver = 0;

    QJsonObject control(const QByteArray &verb, const QString &path, const QJsonObject &body = {})
    {
        return arcade.call(verb, path, body).json.object();
    }
    QJsonObject account() { return control("GET", QStringLiteral("/accounts/1001")).value(QStringLiteral("account")).toObject(); }
    // Read from the arcade, not from the app's own copy, so a check on it proves the charge
    // itself. An answer without the field reads as 0.
    int points() { return account().value(QStringLiteral("points")).toInt(); }
    int tickets() { return int(account().value(QStringLiteral("tickets")).toArray().size()); }
    QString phase(int booth)
    {
        return control("GET", QStringLiteral("/booths/%1/machine").arg(booth)).value(QStringLiteral("machine")).toObject().value(QStringLiteral("phase")).toString();
    }
    // Moves only the arcade's time; the app notices the result once frames are stepped and the
    // event arrives.
    void advance(int ms) { control("POST", QStringLiteral("/clock"), {{QStringLiteral("advance_ms"), ms}}); }

    // Short plays that lose, then the booth record and the play channel.
    bool enter(int boothId, int prizeId)
    {
        // A win chance of 0 makes each play a loss, and the two times are what loseRunningPlay()
        // steps past: 1000 ms of turn, then 500 ms of drop.
        control("POST", QStringLiteral("/booths/%1").arg(boothId),
                {{QStringLiteral("play_time_ms"), 1000}, {QStringLiteral("drop_ms"), 500}, {QStringLiteral("win_chance"), 0}});
        std::optional<BoothResult> record;
        // Kept apart from the record because a failed request also calls back, with an empty
        // record; the wait then ends at once instead of running to its 30 s limit.
        bool answered = false;
        NetworkManager *net = NetworkManager::Instance();
        net->Routines().start(net->Run(ApiCalls::BoothsIndex(boothId, prizeId), [&](std::optional<BoothResult> r) {
            answered = true;
            record = r;
        }));
        if (!h.stepUntil([&] { return answered; }, 30000) || !record || !record->Result())
            return false;
        socket = std::make_unique<GameSocket>();
        pay = std::make_unique<PlayPayment>();
        pay->Setup(socket.get(), record->BoothData(), boothId, 1001, prizeId);
        pay->Install(*socket);
        pay->OnLostRunOver = [this](bool) { ++runsOver; };
        // The completion callback is dropped, so the charge stays open and the test itself plays
        // the store's part.
        pay->OpenKeepCharge = [this](std::function<void(bool)>) { ++charges; };
        socket->OnEntryEvent = [this](int n) { entries = n; };
        socket->OnPlayStartingEvent = [this](bool ok) {
            // Refused starts are not counted, so starts == 1 means a play that was accepted, and
            // only such a play is reported to the payment side.
            if (!ok)
                return;
            ++starts;
            pay->OnPlayBegins();
        };
        socket->OnEndEvent = [this] { ++ends; };
        socket->OnAlertEvent = [this](const QString &t) { alerts << t; };
        // Comes after all handlers are set, so that no early event from the channel is missed.
        socket->Initialize(record->BoothData());
        return h.stepUntil([&] { return entries >= 0; }, 30000);
    }
    // The user's turn ran out and the claw dropped: a lost play.
    bool loseRunningPlay(int endsBefore)
    {
        // The full 1000 ms turn passes first, frames are stepped so the app can follow, then 600
        // ms covers the 500 ms drop. Passing the end count from before the play keeps an earlier
        // end from satisfying the wait.
        advance(1000);
        h.stepFor(200);
        advance(600);
        return h.stepUntil([&] { return ends > endsBefore; }, 30000);
    }
    // Answers the payment choice, if it is asked.
    void choose(const QString &button)
    {
        // The choice must really appear, or the wait fails after 30 s; a caller unsure of it has
        // to check m_isEnableTicket first, as staffAssist() does. The click waits for the opening
        // animation to finish.
        PlayPaymentDialog *d = DialogManager::Instance()->GetOrCreateDialog<PlayPaymentDialog>();
        QVERIFY(h.stepUntil([&] { return d->IsActive() && d->IsEndAnimation(); }, 30000));
        h.click(d->findChild<QQuickItem *>(button));
    }
    void clickWhenShown(DialogBase *d, const QString &button)
    {
        QVERIFY(h.stepUntil([&] { return d->IsActive() && d->IsEndAnimation(); }, 30000));
        h.click(d->findChild<QQuickItem *>(button));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(arcade.start(&error), qPrintable(error));
        // The frame driver counts in seconds and the play clock in milliseconds, so 1.5 becomes
        // 1500. Play timers thus follow the frames the test steps.
        PlayClock::SetSource([] { return qint64(FrameDriver::instance().realtime() * 1000.0); });
    }
    void cleanupTestCase() { arcade.stop(); }
    void init()
    {
        h.setUp();
        arcade.applyToApp();
        QVERIFY(arcade.reset());
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        starts = ends = charges = runsOver = 0;
        entries = -1;
        keeps.clear();
        assists.clear();
        alerts.clear();
    }
    void cleanup()
    {
        // Payment goes before the socket it points to, and the socket is disconnected before it is
        // deleted. Waiting for the channel's threads to end keeps them from running into the
        // teardown below.
        pay.reset();
        if (socket)
            socket->Disconnect();
        socket.reset();
        QVERIFY(h.stepUntil([] { return SocketIoClient::liveThreads() == 0; }, 30000));
        Environment::SetSettingsOverride({});
        h.tearDown();
    }

    // A lost play on a ticket booth, continued: the choice pays with points or the first ticket.
    void continueAfterLoss_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("pointsAfter");
        QTest::addColumn<int>("ticketsUsed");
        // A play costs 100 points and the account starts with 500. The first play is paid with
        // points in both rows, leaving 400; continuing with points leaves 300, while a ticket
        // leaves 400 and one ticket fewer.
        QTest::newRow("with points") << QStringLiteral("pointButton") << 300 << 0;
        QTest::newRow("with a ticket") << QStringLiteral("ticketButton") << 400 << 1;
    }
    void continueAfterLoss()
    {
        QFETCH(QString, button);
        QFETCH(int, pointsAfter);
        QFETCH(int, ticketsUsed);
        const int ticketsBefore = tickets();
        QVERIFY(enter(101, 201));
        QVERIFY(pay->PressPlay());
        choose(QStringLiteral("pointButton"));
        QVERIFY(h.stepUntil([&] { return starts == 1; }, 30000));
        QVERIFY(!pay->IsUseTicket());
        QVERIFY(loseRunningPlay(0));
        QCOMPARE(phase(101), QStringLiteral("continue"));
        // The end event only raises a counter here, so the test has to report the loss itself to
        // bring up the continue dialog.
        QVERIFY(pay->OnPlayLost());
        ContinueDialog *c = PlayPayment::continueDialog();
        clickWhenShown(c, QStringLiteral("okButton"));
        choose(button);
        QVERIFY(h.stepUntil([&] { return starts == 2; }, 30000));
        QCOMPARE(pay->IsUseTicket(), ticketsUsed > 0);
        // Polled, since the start event and the charge need not show up in the same step.
        QVERIFY(h.stepUntil([&] { return points() == pointsAfter; }, 30000));
        QCOMPARE(tickets(), ticketsBefore - ticketsUsed);
        QVERIFY(alerts.isEmpty());
        QCOMPARE(runsOver, 0);
    }

    // Not enough points on a points-only booth: keep it, credit points, play on the kept booth.
    void keepThenPlayAfterPoints()
    {
        // Price and balance are both 100, so exactly one play can be paid and the loss finds the
        // account at 0.
        control("POST", QStringLiteral("/booths/105"), {{QStringLiteral("play_point"), 100}});
        control("POST", QStringLiteral("/accounts/1001"), {{QStringLiteral("points"), 100}});
        QVERIFY(enter(105, 205));
        // No payment choice follows on this booth, so the play starts straight from the press.
        QVERIFY(pay->PressPlay());
        QVERIFY(h.stepUntil([&] { return starts == 1; }, 30000));
        QVERIFY(h.stepUntil([&] { return points() == 0; }, 30000));
        QVERIFY(loseRunningPlay(0));
        QVERIFY(pay->OnPlayLost());
        // With nothing left to pay for another play, the loss leads to the keep dialog instead of
        // the continue dialog.
        BoothKeepDialog *k = PlayPayment::keepDialog();
        clickWhenShown(k, QStringLiteral("okButton"));
        QVERIFY(h.stepUntil([&] { return pay->m_IsKeep; }, 30000));
        QCOMPARE(phase(105), QStringLiteral("keep"));
        // Under the charge dialog now: paused, the window counting.
        QVERIFY(h.stepUntil([&] { return charges == 1; }, 30000));
        QVERIFY(k->IsPauseDialog() && k->IsKeepDialog());
        // The points arrive; the store closes and the kept booth's dialog comes back.
        control("POST", QStringLiteral("/accounts/1001"), {{QStringLiteral("points"), 500}});
        // The credit is made before the store is reported closed, because closing brings the
        // dialog back and its OK button then has to find enough points.
        pay->OnStoreWindowVisible();
        pay->OnStoreWindowClosed();
        clickWhenShown(k, QStringLiteral("okButton"));
        QVERIFY(h.stepUntil([&] { return starts == 2; }, 30000));
        // The kept state ends with the new play, which takes 100 of the 500 credited points and
        // leaves 400.
        QVERIFY(!pay->m_IsKeep);
        QVERIFY(h.stepUntil([&] { return points() == 400; }, 30000));
        QVERIFY(alerts.isEmpty());
        QCOMPARE(runsOver, 0);
    }

    // Played enough here: the gauge fills, the send button asks the staff, the staff answers.
    void staffAssist()
    {
        // A ratio of 100 is a full gauge, seen below as the value 1.0.
        control("POST", QStringLiteral("/booths/102/assist"), {{QStringLiteral("account"), 1001}, {QStringLiteral("ratio"), 100}});
        QVERIFY(enter(102, 202));
        auto *button = ComponentLoader::create<AssistButton>(QStringLiteral("Catchova/Templates/AssistControl.qml"), h.screens());
        QVERIFY(button && button->m_AssistGauge);
        // Attached before the play starts, so the button is first seen in its Wait state and can
        // follow the gauge answer from there.
        pay->SetAssistButton(button);
        QVERIFY(button->isVisible());
        QCOMPARE(button->CurrentState(), AssistButton::AssistButtonState::Wait);
        QVERIFY(pay->PressPlay());
        // The payment choice is shown only where tickets are accepted; waiting for it elsewhere
        // would fail.
        if (pay->m_isEnableTicket)
            choose(QStringLiteral("pointButton"));
        QVERIFY(h.stepUntil([&] { return starts == 1; }, 30000));
        // The gauge answer, then the send button half a second later.
        QVERIFY(h.stepUntil([&] { return button->CurrentState() == AssistButton::AssistButtonState::AssistActive; }, 30000));
        QCOMPARE(button->m_AssistGauge->value(), 1.0);
        button->onSendClicked();
        AssistDialog *dialog = DialogManager::Instance()->GetOrCreateDialog<AssistDialog>();
        clickWhenShown(dialog, QStringLiteral("okButton"));
        QVERIFY(h.stepUntil([&] { return pay->m_IsAssistUser; }, 30000));
        QVERIFY(h.stepUntil([&] { return button->CurrentState() == AssistButton::AssistButtonState::NowAssist; }, 30000));
        // Checks the arcade's own booth record as well, so the granted assistance is not just a
        // state of the app.
        const QJsonArray booths = control("GET", QStringLiteral("/booths")).value(QStringLiteral("booths")).toArray();
        for (const QJsonValue &b : booths)
            if (b.toObject().value(QStringLiteral("booth_id")).toInt() == 102)
                QCOMPARE(b.toObject().value(QStringLiteral("assisted_user_id")).toInt(), 1001);
        QVERIFY(alerts.isEmpty());
    }
};

QTEST_MAIN(TstPlayPaymentArcade)
#include "tst_play_payment_arcade.moc"
