// One whole game per control set against the real local arcade: the booth record over HTTPS,
// the play channel over Socket.IO, and every button pressed with real touches on the drawn
// controls. Checked from the arcade's side (its request log, the machine: step, claw, phase)
// and from the screen's (echoes, what is enabled and pressed, the camera).
#include "AppHarness.h"
#include "ArcadeControl.h"
#include "CraneRig.h"

#include "api/ApiCalls.h"
#include "api/NetworkManager.h"
#include "frame/DF.h"
#include "platform/audio/SilentSoundBackend.h"
#include "platform/socketio/SocketIoClient.h"
#include "play/GameSocket.h"
#include "play/controls/LeverController.h"
#include "sound/SoundManager.h"
#include "storage/Preferences.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

// The arcade drops the claw on its own clock once the last step ends. The cases that look at the
// claw and the phase right after that step give the drop seconds, so a loaded machine's late look
// still finds it dropping rather than over.
constexpr int kSlowDropMs = 5000;

class TstCraneArcade : public QObject
{
    Q_OBJECT
    AppHarness h;
    ArcadeControl arcade;
    CraneRig rig;
    SoundManager *sound = nullptr;

    // Everything one booth visit needs; the socket goes before the controls.
    struct Visit {
        BoothResultData booth;
        CraneController *set = nullptr;
        std::unique_ptr<GameSocket> socket;
        QList<QJsonObject> echoes;
        bool playing = false;
        bool ended = false;
        // -1 means that no entry event has come yet, since an empty queue may well report 0.
        int entries = -1;
        int ticks = 0;
    };
    std::unique_ptr<Visit> v;

    // Asked anew on each call, so a value kept from an earlier call is the state at that moment. A
    // missing field reads as an empty object, and claw then gives 0.
    QJsonObject machine() const
    {
        return arcade.call("GET", QStringLiteral("/booths/%1/machine").arg(v->booth.booth_id)).json.object().value(QStringLiteral("machine")).toObject();
    }
    double claw(const char *axis) const { return machine().value(QStringLiteral("claw")).toObject().value(QLatin1String(axis)).toDouble(); }
    CraneButton *button(int index) const { return v->set->m_CraneButtons.value(index); }

    // Frames while real time passes, so the claw moves on the arcade.
    void holdFor(int ms)
    {
        QElapsedTimer t;
        t.start();
        // Holds in these tests last at most 400 ms; the 60 s are a stop for a run that hangs.
        h.stepUntil([&] { return t.elapsed() >= ms; }, 60000);
    }
    bool until(const std::function<bool()> &pred) { return h.stepUntil(pred, 30000); }
    // "move 1 true" for each echo so far.
    QStringList echoText() const
    {
        QStringList l;
        for (const QJsonObject &o : v->echoes) {
            // The button comes as a number for steps and lever directions and as a string for the
            // catch, giving "move 1 true" or "move catch true".
            const QJsonValue b = o.value(QStringLiteral("button"));
            l << QStringLiteral("%1 %2 %3").arg(o.value(QStringLiteral("event")).toString(),
                                                b.isString() ? b.toString() : QString::number(b.toInt()),
                                                o.value(QStringLiteral("result")).toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        }
        return l;
    }

    // Booth record, controls for its model, connection, queue and play start.
    void begin(int boothId, const QJsonObject &machineSettings)
    {
        // Posted before the visit starts, so the game is played with these settings. A failed
        // check in here leaves just this helper, which is why the tests look at currentTestFailed
        // after calling it.
        QVERIFY(arcade.call("POST", QStringLiteral("/booths/%1").arg(boothId), machineSettings).status == 200);
        v = std::make_unique<Visit>();
        std::optional<BoothResult> record;
        bool answered = false;
        NetworkManager *net = NetworkManager::Instance();
        // answered tells a call that ended without a record from one still under way. Both
        // variables are locals caught by reference, so the wait below has to happen in this
        // function.
        net->Routines().start(net->Run(ApiCalls::BoothsIndex(boothId, boothId + 100), [&](std::optional<BoothResult> r) {
            answered = true;
            record = r;
        }));
        QVERIFY(until([&] { return answered; }));
        QVERIFY(record && record->Result());
        v->booth = record->BoothData();
        // Read from the arcade's own log: booth 102 must show up as /booths/index/102/202.
        QVERIFY(arcade.requestsTo(QStringLiteral("/booths/index/%1/%2").arg(boothId).arg(boothId + 100)) >= 1);

        v->set = rig.sets()->GetControllerFromId(v->booth.machine_id);
        v->set->SideButton = v->booth.side_button;
        v->set->Initialize(rig.camera());
        rig.camera()->Initialize(false);
        h.settle();

        v->socket = std::make_unique<GameSocket>();
        GameSocket *s = v->socket.get();
        rig.sets()->ConnectSocket(s);
        // ConnectSocket has just put the controls' handler here. It is kept and called from the
        // wrapper below, so the controls still get each event; wrapping before ConnectSocket would
        // lose one of the two.
        const auto toSet = s->OnButtonEvent;
        Visit *visit = v.get();
        s->OnButtonEvent = [visit, toSet](const QJsonObject &o) {
            // The time ticks apart: they come every second whatever the buttons do.
            if (o.value(QStringLiteral("event")).toString() == QLatin1String("time"))
                ++visit->ticks;
            else
                visit->echoes << o;
            toSet(o);
        };
        s->OnEntryEvent = [visit](int n) { visit->entries = n; };
        s->OnPlayStartingEvent = [visit, s](bool ok) {
            // A refused start leaves playing false, so begin fails when its wait runs out.
            if (!ok)
                return;
            // The mode is known to the socket by now and is handed to the controls before
            // GameStart.
            visit->set->GameMode = s->GameMode;
            visit->set->GameStart();
            visit->playing = true;
        };
        s->OnEndEvent = [visit] {
            visit->ended = true;
            visit->set->ResetButtons();
        };
        // The handlers are all in place before the connection opens, so the first entry event
        // cannot be missed. That event is also the sign that the channel is up, and the place in
        // the queue is asked for after it.
        s->Initialize(v->booth);
        QVERIFY(until([&] { return v->entries >= 0; }));
        s->GameReserve();
        QVERIFY(until([&] { return v->playing; }));
        // The screen believes it is playing; this asks the arcade whether it agrees.
        QCOMPARE(machine().value(QStringLiteral("phase")).toString(), QStringLiteral("playing"));
        h.settle();
    }

    // A lost play ends; the continue offer is refused and the connection closed.
    void finish()
    {
        QVERIFY(until([&] { return v->ended; }));
        // The end of the game must leave no button usable or drawn as pressed, whichever control
        // set was in use.
        for (CraneButton *b : v->set->m_CraneButtons) {
            QVERIFY(!b->isActive());
            QVERIFY(!b->isPressed());
        }
        v->socket->ContinueCancel();
        // Waiting for idle shows that the refusal arrived; disconnecting straight away could cut
        // it off.
        QVERIFY(until([&] { return machine().value(QStringLiteral("phase")).toString() == QLatin1String("idle"); }));
        v->socket->Disconnect();
        v.reset();
        // The socket's thread may outlive the object for a moment. Waiting for it keeps one test's
        // connection out of the next.
        QVERIFY(h.stepUntil([] { return SocketIoClient::liveThreads() == 0; }, 30000));
    }

    // Press, wait for the confirmed move, hold, lift, wait for the confirmed stop.
    void step(int index, int holdMs)
    {
        CraneButton *b = button(index);
        QVERIFY(until([&] { return b->isActive(); }));
        // Counted before the press, so the comparison below looks at this step's two echoes and
        // not at earlier ones.
        const qsizetype before = v->echoes.size();
        rig.press(h.window(), 0, CraneRig::scenePoint(b));
        QVERIFY(until([&] { return b->isPressed(); }));
        holdFor(holdMs);
        rig.release(h.window(), 0);
        // The button coming up is not enough: the stop echo must be in as well, or the comparison
        // could run one entry short.
        QVERIFY(until([&] { return !b->isPressed() && v->echoes.size() >= before + 2; }));
        // Buttons count from 0 here and from 1 on the wire: step(1, 400) expects "move 2 true" and
        // "stop 2 true".
        const QString id = QString::number(index + 1);
        QCOMPARE(echoText().mid(before, 2), (QStringList{QStringLiteral("move ") + id + QStringLiteral(" true"),
                                                          QStringLiteral("stop ") + id + QStringLiteral(" true")}));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(arcade.start(&error), qPrintable(error));
    }
    void cleanupTestCase() { arcade.stop(); }
    void init()
    {
        h.setUp();
        arcade.applyToApp();
        QVERIFY(arcade.reset());
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        sound = SoundManager::Instance();
        sound->UseBackend(std::make_unique<SilentSoundBackend>());
        QVERIFY(rig.make(h.screens()));
    }
    void cleanup()
    {
        v.reset();
        rig.releaseAll(h.window());
        rig.destroy();
        delete sound;
        h.tearDown();
    }

    void twoSteps()
    {
        begin(102, {{QStringLiteral("win_chance"), 0}, {QStringLiteral("drop_ms"), kSlowDropMs}});
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(v->set->objectName(), QStringLiteral("normalControls"));
        QCOMPARE(rig.camera()->currentCameraType(), int(CameraController::CameraType::Front));
        const double x0 = claw("x"), z0 = claw("z");
        step(0, 400);
        QCOMPARE(machine().value(QStringLiteral("step")).toInt(), 1);
        QVERIFY2(claw("x") > x0, "the claw went across");
        QVERIFY(!button(0)->isActive());
        // The way back comes on after its delay, with the side camera. The drop that follows runs
        // on the arcade's clock, so the side camera is recorded as it comes, not sampled after.
        QList<int> cameras;
        auto watch = connect(rig.camera(), &CameraController::currentCameraTypeChanged, this,
                             [&] { cameras << rig.camera()->currentCameraType(); });
        step(1, 400);
        QVERIFY2(claw("z") > z0, "the claw went back");
        const QString phase = machine().value(QStringLiteral("phase")).toString();
        // The last step dropped the claw: the play is past its moves (dropping, or already over).
        QVERIFY2(phase != QStringLiteral("playing") && phase != QStringLiteral("starting"), qPrintable(phase));
        QVERIFY(until([&] { return cameras.contains(int(CameraController::CameraType::Side)); }));
        QVERIFY(until([&] { return rig.camera()->currentCameraType() == int(CameraController::CameraType::Front); }));
        disconnect(watch);
        QCOMPARE(echoText().size(), 4);
        finish();
    }

    void threeSteps()
    {
        begin(104, {{QStringLiteral("win_chance"), 0}, {QStringLiteral("drop_ms"), kSlowDropMs}});
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(v->set->objectName(), QStringLiteral("tripleControls"));
        QCOMPARE(rig.camera()->currentCameraType(), int(CameraController::CameraType::Side));
        const double x0 = claw("x"), l0 = claw("armL"), r0 = claw("armR");
        step(0, 300);
        QVERIFY(claw("x") > x0);
        step(1, 300);
        QVERIFY(claw("armL") > l0);
        step(2, 300);
        QVERIFY(claw("armR") > r0);
        QCOMPARE(machine().value(QStringLiteral("phase")).toString(), QStringLiteral("dropping"));
        QCOMPARE(echoText().size(), 6);
        finish();
    }

    void lever()
    {
        begin(105, {{QStringLiteral("win_chance"), 0}, {QStringLiteral("drop_ms"), 300}});
        if (QTest::currentTestFailed())
            return;
        auto *set = qobject_cast<LeverController *>(v->set);
        QVERIFY(set);
        CraneButton *lever = button(0);
        CraneButton *drop = button(1);
        QVERIFY(until([&] { return lever->isActive() && drop->isActive(); }));
        const double x0 = claw("x"), z0 = claw("z");
        // dy counts upwards while Qt's y grows downwards, hence the minus: at(0, 150) is 150 units
        // above the lever's centre.
        const auto at = [lever](double dx, double dy) {
            return CraneRig::scenePoint(lever, QPointF(lever->width() / 2 + dx, lever->height() / 2 - dy));
        };
        rig.press(h.window(), 0, at(150, 0));
        // Checked without waiting, since the lever's picture follows the finger and not the
        // arcade's echo.
        QCOMPARE(lever->sprite(), QStringLiteral("lever:right"));
        holdFor(300);
        // A new direction: the old one stops, the new one moves.
        rig.move(h.window(), 0, at(0, 150));
        QCOMPARE(lever->sprite(), QStringLiteral("lever:up"));
        holdFor(300);
        rig.release(h.window(), 0);
        QVERIFY(until([&] { return v->echoes.size() >= 4; }));
        // Right is sent as 3 and up as 1. The stop of 3 has to come before the move of 1, and the
        // lift then stops 1, which makes four echoes from one touch.
        QCOMPARE(echoText(), (QStringList{QStringLiteral("move 3 true"), QStringLiteral("stop 3 true"), QStringLiteral("move 1 true"),
                                          QStringLiteral("stop 1 true")}));
        QVERIFY2(claw("x") > x0, "the claw went right");
        QVERIFY2(claw("z") > z0, "the claw went back");
        QCOMPARE(machine().value(QStringLiteral("phase")).toString(), QStringLiteral("playing"));

        // A tap with no hold: press and release follow each other at once, and the arcade must
        // still see both a move and a stop for the catch.
        rig.press(h.window(), 0, CraneRig::scenePoint(drop));
        rig.release(h.window(), 0);
        QVERIFY(until([&] { return set->m_CatchStart; }));
        // Once the catch has started the lever is off, so the claw cannot be steered while it
        // drops.
        QVERIFY(!lever->isActive());
        QVERIFY(until([&] { return v->ended; }));
        // The first four echoes belong to the lever and are skipped.
        QCOMPARE(echoText().mid(4), (QStringList{QStringLiteral("move catch true"), QStringLiteral("stop catch true")}));
        // The seconds left reached the screen.
        QVERIFY(v->ticks > 0);
        // A digit other than 0 is asked for, so a countdown left at zero does not pass.
        QVERIFY(set->countdownText().contains(QRegularExpression(QStringLiteral("[1-9]"))));
        finish();
    }

    void sweetLand()
    {
        begin(108, {{QStringLiteral("win_chance"), 0}, {QStringLiteral("drop_ms"), 300}, {QStringLiteral("game_mode"), QStringLiteral("single")}});
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(v->set->objectName(), QStringLiteral("sweetLandControls"));
        // The mode set on the arcade has come back through the socket to the controls, by way of
        // the play start handler in begin.
        QCOMPARE(v->set->GameMode, QStringLiteral("single"));
        CraneButton *scoop = button(0);
        CraneButton *drop = button(1);
        QVERIFY(until([&] { return scoop->isActive(); }));
        rig.press(h.window(), 0, CraneRig::scenePoint(scoop));
        rig.release(h.window(), 0);
        // The scoop goes off right at the tap, before an echo, so it cannot be pressed twice; the
        // drop button comes on later and has to be waited for.
        QVERIFY(!scoop->isActive());
        QVERIFY(until([&] { return drop->isActive(); }));
        QCOMPARE(echoText(), (QStringList{QStringLiteral("move 1 true"), QStringLiteral("stop 1 true")}));
        rig.press(h.window(), 0, CraneRig::scenePoint(drop));
        rig.release(h.window(), 0);
        QVERIFY(until([&] { return v->ended; }));
        QCOMPARE(echoText().mid(2), (QStringList{QStringLiteral("move 2 true"), QStringLiteral("stop 2 true")}));
        // Not the free mode: no second scoop.
        QVERIFY(!scoop->isActive());
        finish();
    }
};

QTEST_MAIN(TstCraneArcade)
#include "tst_crane_arcade.moc"
