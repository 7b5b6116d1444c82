#pragma once
// One visit to a booth as a state machine: where the user stands (watching, paying, in line,
// playing, offered a continue, keeping the booth, …) and what the machine itself says
// (open, maintenance, refill, sold out). Every change goes through Next(), a pure function of
// (visit, event) that gives the new visit and the effects for the screen to carry out, so a
// flow is tested as a table of event sequences and the screen's QML binds to the result.
//
// To add a flow: a State (or reuse one), an Event::Kind with its constructor, its case in
// Next(), and, when the screen must do something new, an Effect::Kind that SceneGame::Apply
// carries out.
#include "play/GameState.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class BoothSession : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The play screen owns its visit")
    Q_PROPERTY(State state READ state NOTIFY changed)
    // 0 Play, 1 NowPlay, 2 Wait (the picture the play button shows).
    Q_PROPERTY(int playButton READ playButtonValue NOTIFY changed)
    // The VIP-only sign stands where the play button would.
    Q_PROPERTY(bool vipOnly READ vipOnly NOTIFY changed)
    // A press on the play button starts something.
    Q_PROPERTY(bool playReady READ playReady NOTIFY changed)
    // The cover over the video (CoverTypes; None hides it).
    Q_PROPERTY(int cover READ cover NOTIFY changed)
    // The crane controls stand in for the play button (a play runs or the booth is kept).
    Q_PROPERTY(bool controlsShown READ controlsShown NOTIFY changed)
public:
    enum class State {
        Loading, // the booth record has not arrived
        Offline, // the record was refused or the connection is gone
        Watching, // the user watches; the play button tells whether a play can start
        Paying, // the payment check of a new play runs
        Reserving, // a reserve was sent, no answer yet
        InLine, // the reserve was confirmed: the user waits for the turn
        Starting, // the server started the play, its confirmation is due
        Playing, // this user's play runs
        Won, // the play won; the button waits for the machine's next state
        Lost, // the lost run is over: LOSE cover, Play comes back 1.5 s later
        ContinueOffer, // after a lost play: the continue-or-keep check and its dialogs
        Continuing, // a continue (or a play on the kept booth) was accepted, being paid
        Kept, // the booth is kept while the user buys points
        Left, // the user left the booth
    };
    Q_ENUM(State)
    // What the machine says about itself, apart from this user.
    enum class Machine { Open, Maintenance, Refill, SoldOut };
    Q_ENUM(Machine)
    enum class Button { Play = 0, NowPlay = 1, Wait = 2 };
    Q_ENUM(Button)

    // The booth record's facts the flow depends on.
    struct Booth {
        bool pointPlay = false;
        bool ticketPlay = false;
        bool paymentLimited = false; // a payment-limited booth this user may not play
        bool vipBooth = false;
        bool vipUser = false;
        QString playStatus; // booth_play_status: "get" refill, "mente" maintenance
    };

    // What can happen during a visit (the socket, the payment side, the user, timers).
    enum class EventKind {
        BoothArrived, // booth
        BoothRefused,
        Disconnected,
        MachineState, // machine: GameState
        Stock, // number
        PlayPressed,
        PaymentCancelled, // a new play was not paid
        ReserveSent, // the payment sent the reserve
        ReserveAnswer, // flag
        Alert, // text
        PlayStart, // flag
        PlayStarting, // flag
        StartingError,
        Success,
        End,
        PlayTimeout,
        VipChanged, // vipBooth, vipUser, flag: assist_booth_status
        ContinueAccepted,
        KeepGranted,
        RunOver, // flag: the assist button keeps its state
        CoverTimeUp, // an auto-hiding cover's time is over
        LostCoverDone,
        LeaveConfirmed, // the user leaves in the middle of a play
        Leave,
    };
    Q_ENUM(EventKind)

    struct Event {
        using Kind = EventKind;
        Kind kind = Kind::BoothRefused;
        bool flag = false;
        int number = 0;
        GameState machine = GameState::NONE;
        bool vipBooth = false;
        bool vipUser = false;
        QString text;
        Booth booth;

        static Event Of(Kind k)
        {
            Event e;
            e.kind = k;
            return e;
        }
        static Event Flag(Kind k, bool f)
        {
            Event e = Of(k);
            e.flag = f;
            return e;
        }
        static Event Arrived(const Booth &b)
        {
            Event e = Of(Kind::BoothArrived);
            e.booth = b;
            return e;
        }
        static Event StateOf(GameState s)
        {
            Event e = Of(Kind::MachineState);
            e.machine = s;
            return e;
        }
        static Event StockCount(int n)
        {
            Event e = Of(Kind::Stock);
            e.number = n;
            return e;
        }
        static Event AlertText(const QString &t)
        {
            Event e = Of(Kind::Alert);
            e.text = t;
            return e;
        }
        static Event Vip(bool booth, bool user, bool assistBooth)
        {
            Event e = Of(Kind::VipChanged);
            e.vipBooth = booth;
            e.vipUser = user;
            e.flag = assistBooth;
            return e;
        }
    };

    struct Effect {
        enum class Kind {
            CoverTimer, // CoverTimeUp 1.5 s later
            IdleRestart, // the idle timer from zero
            IdleStop, // stopped where it is
            IdleReset, // stopped at zero
            BlockBack, // the back action waits a moment after a press
            PayForPlay, // the payment side sends or asks what the play costs
            ReserveReported, // the confirmed reserve goes to analytics, once
            ReserveCancelLocal, // the socket forgets the reserve; the server is not told
            AskTimes, // the continue and keep windows from the server
            BeginPlay, // controls, payment, analytics and sound of a starting play
            ResetControls,
            FrontCameraLater,
            WonPlay, // analytics, fanfare, the payment side's end of a won play
            LostPlay, // dialogs closed, the continue-or-keep check or the run's end
            LostCoverTimer, // LostCoverDone 1.5 s later
            AlertDialog, // text
            StartFailedDialog,
            ForgetPending, // the payment side drops its play, reserve and keep
            AssistRest, // flag: forced
            AssistWaitUnlessAssisted,
            AssistCheckVip, // flag: assist_booth_status; drops assistance without VIP
            StopVideo,
        };
        Kind kind;
        int number = 0;
        bool flag = false;
        QString text;
        bool operator==(const Effect &o) const
        {
            return kind == o.kind && number == o.number && flag == o.flag && text == o.text;
        }
    };

    // The whole visit as a value.
    struct Visit {
        State state = State::Loading;
        Machine machine = Machine::Open;
        Button button = Button::Wait;
        int cover = 0; // CoverTypes
        bool won = false; // the last play won (until a machine message or the next play)
        bool wonMark = false; // `success` came during this play
        bool vipBooth = false;
        bool vipUser = false;
        Booth booth;
        bool hasBooth = false;
    };

    struct Step {
        Visit visit;
        QList<Effect> effects;
    };

    // The transition function: no side effect, no clock, no Qt object.
    static Step Next(const Visit &visit, const Event &event);

    // Derived facts of a visit.
    static bool PlayRuns(const Visit &v) { return v.state == State::Playing || v.state == State::Continuing; }
    static bool Waits(const Visit &v)
    {
        return v.state == State::Paying || v.state == State::Reserving || v.state == State::InLine
            || v.state == State::Starting;
    }
    static bool VipOnly(const Visit &v)
    {
        return v.hasBooth && v.button == Button::Play && ((v.vipBooth && !v.vipUser) || v.booth.paymentLimited);
    }
    static QString Describe(const Effect &e);

    explicit BoothSession(QObject *parent = nullptr);

    // Runs the event through Next(), then the effects through the runner. An event raised by
    // an effect is queued and runs once the current effects are done, so effects always see
    // the visit their event made.
    void Dispatch(const Event &event);
    void Reset(); // a fresh visit (Loading), effects not run
    std::function<void(const Effect &)> Runner;

    const Visit &visit() const { return m_visit; }
    State state() const { return m_visit.state; }
    Button button() const { return m_visit.button; }
    int playButtonValue() const { return int(m_visit.button); }
    int cover() const { return m_visit.cover; }
    bool vipOnly() const { return VipOnly(m_visit); }
    bool playReady() const;
    bool controlsShown() const { return m_visit.button == Button::NowPlay; }
    bool playRuns() const { return PlayRuns(m_visit); }
    bool waits() const { return Waits(m_visit); }

Q_SIGNALS:
    void changed();

private:
    Visit m_visit;
    QList<Event> m_queue;
    bool m_dispatching = false;
};
