// A booth visit as sequences of events: where each sequence leaves the visit (state, play
// button, whether a press starts something) and what its last event asks the screen to do.
#include "play/BoothSession.h"
#include "play/CoverImage.h"

#include <QMetaEnum>
#include <QTest>

using Event = BoothSession::Event;
using Kind = BoothSession::EventKind;

namespace {
// "arrive[:point|ticket|none|get|mente|limited|vip-other]", "state:NONE", "stock:0",
// "reserve:1", "start:0", "starting:1", "alert:text", "vip:<booth>:<user>:<assist>", "runOver:1",
// or a Kind's name ("success", "end", …) with its first letter in lower case.
Event parse(const QString &word)
{
    // QStringList::value gives an empty string past the end, so a bare word such as "end" parses
    // with an empty arg, and the optional parts below need no length checks.
    const QStringList parts = word.split(QLatin1Char(':'));
    const QString head = parts.value(0);
    const QString arg = parts.value(1);
    if (head == QStringLiteral("arrive")) {
        BoothSession::Booth b;
        // The words that stand for some other property of the booth also make it a point booth.
        // "ticket" sets only the flag below, and "none" matches nothing here, which gives a booth
        // with neither way to pay.
        b.pointPlay = arg.isEmpty() || arg == QStringLiteral("point") || arg == QStringLiteral("get")
            || arg == QStringLiteral("mente") || arg == QStringLiteral("limited") || arg == QStringLiteral("vip-other");
        b.ticketPlay = arg == QStringLiteral("ticket");
        b.paymentLimited = arg == QStringLiteral("limited");
        b.vipBooth = arg == QStringLiteral("vip-other");
        // The word itself becomes the play status, so "get" and "mente" must stay spelled as the
        // session expects them. The other words leave the booth's default status.
        if (arg == QStringLiteral("get") || arg == QStringLiteral("mente"))
            b.playStatus = arg;
        return Event::Arrived(b);
    }
    if (head == QStringLiteral("state")) {
        static const QMap<QString, GameState> states { { QStringLiteral("NONE"), GameState::NONE },
            { QStringLiteral("MAINTENANCE"), GameState::MAINTENANCE },
            { QStringLiteral("SOLD_OUT"), GameState::SOLD_OUT },
            { QStringLiteral("REPLENISH"), GameState::REPLENISH } };
        // A name missing from the map gives the enum's zero value and does not stop the run, so a
        // new state word needs its own entry above.
        return Event::StateOf(states.value(arg));
    }
    if (head == QStringLiteral("stock"))
        return Event::StockCount(arg.toInt());
    // Only the text up to the next colon is kept, so an alert text used in a row must not contain
    // one.
    if (head == QStringLiteral("alert"))
        return Event::AlertText(arg);
    // The flags are read by position: "vip:1:0:0" gives true, false, false. A part that is left
    // out counts as false.
    if (head == QStringLiteral("vip"))
        return Event::Vip(
            arg == QStringLiteral("1"), parts.value(2) == QStringLiteral("1"), parts.value(3) == QStringLiteral("1"));
    // The remaining words are looked up by enumerator name, so a new Kind can be used in rows
    // without a change here. "playStart:1" becomes "PlayStart" and must then match the enumerator
    // letter for letter.
    const QMetaEnum kinds = QMetaEnum::fromType<Kind>();
    bool known = false;
    const QByteArray name = (head.left(1).toUpper() + head.mid(1)).toLatin1();
    const auto kind = Kind(kinds.keyToValue(name.constData(), &known));
    // The whole test program stops here, because a misspelled word could otherwise pass in the
    // many rows that expect an event to be ignored.
    if (!known)
        qFatal("unknown event %s", qPrintable(word));
    // The presence of a colon decides the form: "runOver" is an event without a flag, "runOver:1"
    // carries true, and anything else after the colon carries false.
    return parts.size() > 1 ? Event::Flag(kind, arg == QStringLiteral("1")) : Event::Of(kind);
}

// The start of most visits: an open point booth, the user in line.
QStringList seq(std::initializer_list<const char *> words, const QStringList &prefix = {})
{
    // The prefix is the second argument but comes first in the result: seq({ "playPressed" },
    // OPEN) gives arrive, state:NONE, playPressed.
    QStringList out = prefix;
    for (const char *w : words)
        out << QString::fromLatin1(w);
    return out;
}
// These lists build on one another and are initialised in the order they are written, so OPEN has
// to stay above IN_LINE, and IN_LINE above PLAYING.
const QStringList OPEN = { QStringLiteral("arrive"), QStringLiteral("state:NONE") };
const QStringList IN_LINE = OPEN + QStringList { QStringLiteral("playPressed"), QStringLiteral("reserveAnswer:1") };
// The start cover has gone.
const QStringList PLAYING = IN_LINE
    + QStringList { QStringLiteral("playStart:1"), QStringLiteral("playStarting:1"), QStringLiteral("coverTimeUp") };
}

// The table test threads a plain Visit through the static Next and never runs an effect; the last
// test drives a live session whose Runner raises an event of its own.
class TstBoothSession : public QObject
{
    Q_OBJECT

    static QString stateName(BoothSession::State s)
    {
        return QString::fromLatin1(QMetaEnum::fromType<BoothSession::State>().valueToKey(int(s)));
    }
    static QString coverName(int type)
    {
        // Zero means that no cover is up and is handled before the enum lookup, so the expected
        // lists can say "cover:none".
        return type == 0
            ? QStringLiteral("cover:none")
            : QStringLiteral("cover:") + QString::fromLatin1(QMetaEnum::fromType<CoverTypes>().valueToKey(type));
    }
    static QString buttonName(BoothSession::Button b)
    {
        return QString::fromLatin1(QMetaEnum::fromType<BoothSession::Button>().valueToKey(int(b)));
    }

private Q_SLOTS:
    void sequences_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QStringList>("effects"); // of the last event

        // An empty list claims that the last event asked for nothing and also left the cover as it
        // was.
        const QStringList none;
        // The values must be streamed in the order of the columns above. Only the last event's
        // effects are given, while state, button and ready describe where the whole sequence ends.
        auto row = [](const char *name, const QStringList &events, const char *state, const char *button, bool ready,
                       const QStringList &fx) {
            QTest::newRow(name) << events << QString::fromLatin1(state) << QString::fromLatin1(button) << ready << fx;
        };
        // The lists are compared element by element, so the order of the effects is part of what
        // each row expects.
        auto fx = [](std::initializer_list<const char *> l) { return seq(l); };

        // Entering.
        row("the booth arrives: the button waits for the machine", seq({ "arrive" }), "Watching", "Wait", false, none);
        row("the machine says it is free", OPEN, "Watching", "Play", true, none);
        // The arrival's own play status brings up the cover; no state event is needed for it.
        row("arrives being refilled", seq({ "arrive:get" }), "Watching", "Wait", false, fx({ "cover:REPLENISH" }));
        row("arrives in maintenance", seq({ "arrive:mente" }), "Watching", "Wait", false, fx({ "cover:MAINTE" }));
        row("refused booth", seq({ "boothRefused" }), "Offline", "Wait", false, fx({ "cover:DISCONNECT" }));
        // The inner seq builds the visit and the press is appended to it. The button still reads
        // Play, so ready is false here because of VipOnly.
        row("payment-limited booth shows the sign and takes no press",
            seq({ "playPressed" }, seq({ "arrive:limited", "state:NONE" })), "Watching", "Play", false, none);
        row("a VIP booth of someone else", seq({ "arrive:vip-other", "state:NONE" }), "Watching", "Play", false, none);

        // Pressing play.
        row("points: the reserve goes out", seq({ "playPressed" }, OPEN), "Reserving", "Wait", false,
            fx({ "blockBack", "idle:stop", "pay" }));
        // The effects equal those of a point booth, but the state is Paying: a ticket visit
        // reaches Reserving with a later reserveSent.
        row("tickets: the payment check runs", seq({ "arrive:ticket", "state:NONE", "playPressed" }), "Paying", "Wait",
            false, fx({ "blockBack", "idle:stop", "pay" }));
        // The press still blocks going back and stops the idle timer, but no "pay" follows and the
        // state stays Watching.
        row("neither: the button waits and nothing is sent", seq({ "arrive:none", "state:NONE", "playPressed" }),
            "Watching", "Wait", false, fx({ "blockBack", "idle:stop" }));
        // The first press did the work. The second finds the visit in Reserving, so its own list
        // of effects is empty.
        row("a second press while waiting does nothing", seq({ "playPressed", "playPressed" }, OPEN), "Reserving",
            "Wait", false, none);
        // Loading is the state of a fresh Visit, before arrive or boothRefused.
        row("a press before the booth arrived does nothing", seq({ "playPressed" }), "Loading", "Wait", false, none);
        row("the payment check sent the reserve", seq({ "arrive:ticket", "state:NONE", "playPressed", "reserveSent" }),
            "Reserving", "Wait", false, none);
        row("the payment was not made", seq({ "arrive:ticket", "state:NONE", "playPressed", "paymentCancelled" }),
            "Watching", "Play", true, fx({ "idle:restart" }));

        // The reserve's answer.
        row("reserve confirmed, reported once", IN_LINE, "InLine", "Wait", false, fx({ "reserveReported" }));
        row("a second confirmation is not reported", seq({ "reserveAnswer:1" }, IN_LINE), "InLine", "Wait", false,
            none);
        row("reserve refused", seq({ "playPressed", "reserveAnswer:0" }, OPEN), "Watching", "Play", true,
            fx({ "idle:restart" }));

        // The start.
        row("the play begins", seq({ "playStart:1", "playStarting:1" }, IN_LINE), "Playing", "NowPlay", false,
            fx({ "cover:GAME_START~", "idle:reset", "beginPlay" }));
        row("the start cover goes by itself", PLAYING, "Playing", "NowPlay", false, fx({ "cover:none" }));
        row("start asks for the windows", seq({ "playStart:1" }, IN_LINE), "Starting", "Wait", false,
            fx({ "askTimes" }));
        // askTimes comes with the playStart answer whether it is 1 or 0; the refusal adds the
        // return to Watching.
        row("start refused", seq({ "playStart:0" }, IN_LINE), "Watching", "Play", true,
            fx({ "askTimes", "idle:restart", "assist:rest" }));
        // Maintenance has already taken the visit out of the line when the refusal comes. The
        // refusal has the same effects as above, but must not bring Play back.
        row("start refused in maintenance: the button waits", seq({ "state:MAINTENANCE", "playStart:0" }, IN_LINE),
            "Watching", "Wait", false, fx({ "askTimes", "idle:restart", "assist:rest" }));
        row("starting refused", seq({ "playStart:1", "playStarting:0" }, IN_LINE), "Watching", "Play", true,
            fx({ "forgetPending", "idle:restart", "assist:rest" }));
        // Unlike a refusal, an error shows a dialog and leaves the button at Wait.
        row("starting failed", seq({ "playStart:1", "startingError" }, IN_LINE), "Watching", "Wait", false,
            fx({ "startFailedDialog", "forgetPending", "idle:restart", "assist:rest" }));

        // During and after a play.
        row("a win", seq({ "success", "end" }, PLAYING), "Won", "Wait", false,
            fx({ "cover:WIN", "resetControls", "wonPlay" }));
        // The WIN cover stays up until the machine reports NONE, and that same event brings Play
        // back.
        row("after a win the machine opens again", seq({ "success", "end", "state:NONE" }, PLAYING), "Watching", "Play",
            true, fx({ "cover:none" }));
        // An end with no success before it counts as a loss. The button keeps NowPlay, since the
        // run can still be continued.
        row("a loss: the continue-or-keep check", seq({ "end" }, PLAYING), "ContinueOffer", "NowPlay", false,
            fx({ "resetControls", "lostPlay" }));
        row("the lost run is over", seq({ "end", "runOver" }, PLAYING), "Lost", "NowPlay", false,
            fx({ "cover:LOSE~", "lostCoverTimer", "idle:restart", "assist:rest!" }));
        // The flag on runOver drops just the last effect, "assist:rest!"; the rest matches the row
        // above.
        row("the lost run is over, assist kept", seq({ "end", "runOver:1" }, PLAYING), "Lost", "NowPlay", false,
            fx({ "cover:LOSE~", "lostCoverTimer", "idle:restart" }));
        // This event gives back the button and does not touch the cover, which goes with its own
        // coverTimeUp.
        row("Play comes back after the lose cover", seq({ "end", "runOver", "lostCoverDone" }, PLAYING), "Watching",
            "Play", true, none);
        // runOver puts up LOSE with its timer, then stock:0 changes the cover and sets the button
        // to Wait. The coverTimeUp that follows clears whichever cover is up, and the button stays
        // at Wait.
        row("a pending auto-hide takes a later cover with it",
            seq({ "end", "runOver", "stock:0", "coverTimeUp" }, PLAYING), "Lost", "Wait", false,
            fx({ "cover:none" }));
        row("continue accepted counts as playing", seq({ "end", "continueAccepted" }, PLAYING), "Continuing", "NowPlay",
            false, none);
        // A continued play passes through playStart and playStarting again, but needs no new press
        // or reserve.
        row("the continued play begins", seq({ "end", "continueAccepted", "playStart:1", "playStarting:1" }, PLAYING),
            "Playing", "NowPlay", false, fx({ "cover:GAME_START~", "idle:reset", "beginPlay" }));
        row("the booth is kept", seq({ "end", "keepGranted" }, PLAYING), "Kept", "NowPlay", false,
            fx({ "idle:reset" }));
        row("an end without a play is ignored", seq({ "end" }, OPEN), "Watching", "Play", true, none);
        // A time-out does not end the play: the state stays Playing until an end event comes.
        row("time out during the play", seq({ "playTimeout" }, PLAYING), "Playing", "NowPlay", false,
            fx({ "cover:TIMER_OVER~", "resetControls", "frontCameraLater" }));
        row("time out while watching only resets the buttons", seq({ "playTimeout" }, OPEN), "Watching", "Play", true,
            fx({ "resetControls" }));
        // The same success event during the user's own play leads to Won; here it means a refill,
        // and the button waits.
        row("someone else won: refill", seq({ "success" }, OPEN), "Watching", "Wait", false,
            fx({ "cover:REPLENISH", "assist:wait" }));
        row("leaving in the middle of a play", seq({ "leaveConfirmed" }, PLAYING), "Watching", "NowPlay", false, none);

        // The machine's state.
        row("maintenance drops the wait", seq({ "state:MAINTENANCE" }, IN_LINE), "Watching", "Wait", false,
            fx({ "cover:MAINTE", "assist:wait" }));
        row("maintenance over", seq({ "state:MAINTENANCE", "state:NONE" }, OPEN), "Watching", "Play", true,
            fx({ "cover:none" }));
        // State and button move separately: the play goes on while the button drops to Wait.
        row("maintenance during a play keeps the play", seq({ "state:MAINTENANCE" }, PLAYING), "Playing", "Wait", false,
            fx({ "cover:MAINTE", "assist:wait" }));
        // NONE lifts maintenance, as above, but not sold out. The row with the win further down
        // shows what does clear it.
        row("sold out stays until the user leaves", seq({ "state:SOLD_OUT", "state:NONE" }, OPEN), "Watching", "Wait",
            false, none);
        row("stock 0 while watching: sold out", seq({ "stock:0" }, OPEN), "Watching", "Wait", false,
            fx({ "cover:SOLD_OUT", "assist:wait" }));
        // The same event that gives sold out while watching is ignored during the user's own play.
        row("stock 0 during the own play: no sold out", seq({ "stock:0" }, PLAYING), "Playing", "NowPlay", false, none);
        row("stock above 0 changes nothing", seq({ "stock:3" }, OPEN), "Watching", "Play", true, none);
        row("a win clears sold out", seq({ "state:SOLD_OUT", "success", "end", "state:NONE" }, PLAYING), "Watching",
            "Play", true, fx({ "cover:none" }));

        // Alerts, VIPs, the connection.
        row("an alert drops the wait", seq({ "alert:full" }, IN_LINE), "Watching", "Play", true,
            fx({ "alert:full", "forgetPending", "assist:rest!" }));
        row("an alert in maintenance leaves the button waiting", seq({ "state:MAINTENANCE", "alert:x" }, OPEN),
            "Watching", "Wait", false, fx({ "alert:x", "forgetPending", "assist:rest!" }));
        row("an alert ends the play", seq({ "alert:x" }, PLAYING), "Watching", "Play", true,
            fx({ "alert:x", "forgetPending", "assist:rest!" }));
        // The booth is now VIP and this user is not, so the reserve is cancelled. The button
        // returns to Play, yet ready stays false through VipOnly.
        row("the booth became another's VIP booth while waiting", seq({ "vip:1:0:0" }, IN_LINE), "Watching", "Play",
            false, fx({ "reserveCancelLocal", "idle:restart", "assist:vip(off)" }));
        row("VIP booth of this user: the wait stays", seq({ "vip:1:1:1" }, IN_LINE), "InLine", "Wait", false,
            fx({ "assist:vip" }));
        // The same VIP event as two rows up, but here maintenance came while the payment was still
        // being checked. The reserve is not cancelled and only the assist changes.
        row("VIP change during maintenance keeps the wait",
            seq({ "arrive:ticket", "state:NONE", "playPressed", "state:MAINTENANCE", "reserveSent", "vip:1:0:0" }),
            "Reserving", "Wait", false, fx({ "assist:vip(off)" }));
        row("the same VIP flags again change nothing", seq({ "vip:0:0:1" }, IN_LINE), "InLine", "Wait", false,
            fx({ "assist:vip" }));
        row("connection lost", seq({ "disconnected" }, PLAYING), "Offline", "Wait", false,
            fx({ "cover:DISCONNECT", "stopVideo" }));
        row("offline hears nothing more", seq({ "disconnected", "state:NONE", "playPressed" }, OPEN), "Offline", "Wait",
            false, none);
        // The visit keeps the button it had when it was left, so ready is still true: that column
        // does not look at the state.
        row("a left booth hears nothing more", seq({ "leave", "state:NONE" }, OPEN), "Left", "Play", true, none);
    }
    void sequences()
    {
        QFETCH(QStringList, events);
        QFETCH(QString, state);
        QFETCH(QString, button);
        QFETCH(bool, ready);
        QFETCH(QStringList, effects);

        BoothSession::Visit visit;
        QStringList last;
        for (const QString &word : events) {
            const BoothSession::Step step = BoothSession::Next(visit, parse(word));
            // Cleared for each event, so that only the last event's effects are left to compare.
            last.clear();
            // What the cover's view sees first: a new cover, "~" when it goes by itself.
            bool timer = false;
            // CoverTimer is taken out of the list and shown as "~" on the cover's name. If the
            // cover did not change, the timer leaves no trace in the list.
            for (const BoothSession::Effect &e : step.effects)
                if (e.kind == BoothSession::Effect::Kind::CoverTimer)
                    timer = true;
                else
                    last << BoothSession::Describe(e);
            // Compares the cover before and after the event, so it has to run before visit is
            // replaced below. For runOver the list becomes cover:LOSE~, lostCoverTimer,
            // idle:restart, assist:rest!.
            if (step.visit.cover != visit.cover)
                last.prepend(coverName(step.visit.cover) + (timer ? QStringLiteral("~") : QString()));
            visit = step.visit;
        }
        QCOMPARE(stateName(visit.state), state);
        QCOMPARE(buttonName(visit.button), button);
        QCOMPARE(visit.hasBooth && visit.button == BoothSession::Button::Play && !BoothSession::VipOnly(visit), ready);
        QCOMPARE(last, effects);
    }

    // An event raised by an effect runs after the effects of the event that raised it, and
    // sees the visit that event made; the view hears of every change.
    void effectsRaisingEventsRunInOrder()
    {
        BoothSession session;
        QStringList log;
        int changes = 0;
        connect(&session, &BoothSession::changed, &session, [&] { ++changes; });
        session.Runner = [&](const BoothSession::Effect &e) {
            // The state is read while the effect runs, so each log entry shows which visit the
            // effect saw.
            log << BoothSession::Describe(e) + QLatin1Char('@') + stateName(session.state());
            // The payment side ends the run at once when no continue is left.
            if (e.kind == BoothSession::Effect::Kind::LostPlay)
                session.Dispatch(Event::Of(Kind::RunOver));
        };
        for (const QString &word : PLAYING)
            session.Dispatch(parse(word));
        // The events that led up to the play were logged and counted too; from here on only the
        // end of the play is.
        log.clear();
        changes = 0;
        // The checks below need Dispatch to return only after the RunOver raised by the Runner has
        // been handled as well.
        session.Dispatch(Event::Of(Kind::End));
        // The first two entries belong to End and the other four to RunOver. The cover's timer
        // appears as a plain effect here, because nothing folds it into "~".
        QCOMPARE(log,
            seq({ "resetControls@ContinueOffer", "lostPlay@ContinueOffer", "coverTimer@Lost", "lostCoverTimer@Lost",
                "idle:restart@Lost", "assist:rest!@Lost" }));
        // One change for End and one for the RunOver it raised, not one for each effect.
        QCOMPARE(changes, 2);
        QCOMPARE(session.state(), BoothSession::State::Lost);
        QCOMPARE(session.cover(), int(CoverTypes::LOSE));
        QVERIFY(session.controlsShown()); // the controls stay until Play comes back
        // The Runner only logs lostCoverTimer and starts no timer, so its end is sent by hand.
        session.Dispatch(Event::Of(Kind::LostCoverDone));
        QVERIFY(session.playReady());
        QVERIFY(!session.controlsShown());
    }
};

QTEST_GUILESS_MAIN(TstBoothSession)
#include "tst_booth_session.moc"
