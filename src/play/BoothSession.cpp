/*
 * Runs one visit to a booth as a state machine. Next() takes a visit and an event and returns the
 * changed visit with a list of effects, without carrying any of them out. Dispatch() queues
 * events, stores each new visit, emits changed() and then hands the effects to Runner in list
 * order. Events raised while an effect runs wait in the same queue, so steps never overlap.
 */
#include "play/BoothSession.h"

#include "play/CoverImage.h"

#include <QMetaEnum>
#include <QPointer>

namespace {
using State = BoothSession::State;
using Machine = BoothSession::Machine;
using Button = BoothSession::Button;
using Kind = BoothSession::Event::Kind;
using Fx = BoothSession::Effect::Kind;
using Effect = BoothSession::Effect;

// The cover over the video; an auto-hiding one goes 1.5 s later, taking whatever cover is up then.
void show(BoothSession::Step &step, CoverTypes type, bool autoHide = false)
{
    step.visit.cover = int(type);
    // With no cover to take down, autoHide starts no timer.
    if (autoHide && type != CoverTypes::None)
        step.effects << Effect { Fx::CoverTimer, 0, false, {} };
}
Effect fx(Fx kind, bool flag = false)
{
    return Effect { kind, 0, flag, {} };
}

bool inLine(State s)
{
    // Covers the wait from the moment a place is asked for, not just from the server's yes.
    return s == State::Reserving || s == State::InLine;
}

Button playable(const BoothSession::Visit &v)
{
    return v.machine == Machine::Open ? Button::Play : Button::Wait;
}

// The booth closes for everyone: the user's place in line goes, the button waits.
void closeMachine(BoothSession::Step &step, Machine machine, CoverTypes type)
{
    BoothSession::Visit &v = step.visit;
    v.machine = machine;
    // Only a wait is dropped here. A play that is starting or running keeps its state, so its own
    // events can still finish it.
    if (inLine(v.state))
        v.state = State::Watching;
    v.won = false;
    v.button = Button::Wait;
    show(step, type);
    step.effects << fx(Fx::AssistWaitUnlessAssisted);
}

// The server dropped what the user had going: the wait, the play, the kept booth.
void dropPending(BoothSession::Step &step)
{
    BoothSession::Visit &v = step.visit;
    // Paying, ContinueOffer, Won and Lost are left as they are. ForgetPending goes out in every
    // case, even when the state did not change.
    switch (v.state) {
    case State::Reserving:
    case State::InLine:
    case State::Starting:
    case State::Playing:
    case State::Continuing:
    case State::Kept:
        v.state = State::Watching;
        break;
    default:
        break;
    }
    step.effects << fx(Fx::ForgetPending);
}
}

BoothSession::Step BoothSession::Next(const Visit &visit, const Event &e)
{
    // Works on a copy: the caller's visit changes only when it stores the result.
    Step step { visit, {} };
    Visit &v = step.visit;
    auto &out = step.effects;

    // Left is final. Even BoothArrived is ignored, so a new visit on the same object needs Reset()
    // first.
    if (v.state == State::Left)
        return step;
    // Without a connection nothing the booth said before counts any more.
    if (v.state == State::Offline && e.kind != Kind::BoothArrived && e.kind != Kind::Leave
        && e.kind != Kind::LeaveConfirmed)
        return step;

    switch (e.kind) {
    case Kind::BoothArrived:
        // Starting from a fresh visit also drops a sticky SoldOut, an old win and the Offline
        // state.
        v = Visit {};
        v.booth = e.booth;
        v.hasBooth = true;
        // Kept apart from the booth data because VipChanged updates these two later without
        // sending a new booth.
        v.vipBooth = e.booth.vipBooth;
        v.vipUser = e.booth.vipUser;
        v.state = State::Watching;
        // The button waits until the booth says it can be played.
        v.button = Button::Wait;
        if (e.booth.playStatus == QStringLiteral("get")) {
            v.machine = Machine::Refill;
            show(step, CoverTypes::REPLENISH);
        } else if (e.booth.playStatus == QStringLiteral("mente")) {
            v.machine = Machine::Maintenance;
            show(step, CoverTypes::MAINTE);
        }
        break;

    case Kind::BoothRefused:
        // Differs from a lost connection in that no StopVideo goes out.
        v.state = State::Offline;
        v.button = Button::Wait;
        show(step, CoverTypes::DISCONNECT);
        break;

    case Kind::Disconnected:
        v.state = State::Offline;
        v.button = Button::Wait;
        // Under the cover the video stops too: nothing to play without the booth.
        show(step, CoverTypes::DISCONNECT);
        out << fx(Fx::StopVideo);
        break;

    case Kind::MachineState:
        // A sold-out booth stays so until the user leaves.
        if (v.machine == Machine::SoldOut)
            break;
        switch (e.machine) {
        case GameState::MAINTENANCE:
            closeMachine(step, Machine::Maintenance, CoverTypes::MAINTE);
            break;
        case GameState::REPLENISH:
            closeMachine(step, Machine::Refill, CoverTypes::REPLENISH);
            break;
        case GameState::SOLD_OUT:
            closeMachine(step, Machine::SoldOut, CoverTypes::SOLD_OUT);
            break;
        case GameState::NONE:
            v.machine = Machine::Open;
            v.button = Button::Play;
            // A Won visit lasts until the booth reports itself open again; the win cover goes at
            // the same moment.
            if (v.state == State::Won)
                v.state = State::Watching;
            show(step, CoverTypes::None);
            break;
        }
        break;

    case Kind::Stock:
        // An empty stock is ignored while the user's own play runs, so the play can still come to
        // its End. Otherwise the booth becomes SoldOut, which later MachineState events do not
        // lift.
        if (e.number > 0 || PlayRuns(v))
            break;
        v.machine = Machine::SoldOut;
        v.won = false;
        v.button = Button::Wait;
        show(step, CoverTypes::SOLD_OUT);
        out << fx(Fx::AssistWaitUnlessAssisted);
        break;

    case Kind::PlayPressed:
        if (!v.hasBooth || v.button != Button::Play || VipOnly(v))
            break;
        // The button alone is not enough: a press counts only when nothing of the user's is under
        // way. After a win or a loss the user may press again.
        if (v.state != State::Watching && v.state != State::Won && v.state != State::Lost)
            break;
        // Taking the button away at once makes a second press fail the check above while the
        // payment is going on.
        v.button = Button::Wait;
        out << fx(Fx::BlockBack) << fx(Fx::IdleStop);
        // Tickets come first when a booth takes both. A ticket play stays in Paying until
        // ReserveSent, while a point play counts as Reserving from the press on.
        if (v.booth.ticketPlay) {
            v.state = State::Paying;
            out << fx(Fx::PayForPlay);
        } else if (v.booth.pointPlay) {
            v.state = State::Reserving;
            out << fx(Fx::PayForPlay);
        } else {
            v.state = State::Watching; // nothing this booth takes: the button just waits
        }
        break;

    case Kind::PaymentCancelled:
        // Undoes the press: the state falls back, the button returns and the idle timer that
        // PlayPressed stopped starts again.
        if (v.state == State::Paying || inLine(v.state))
            v.state = State::Watching;
        v.button = Button::Play;
        out << fx(Fx::IdleRestart);
        break;

    case Kind::ReserveSent:
        v.state = State::Reserving;
        break;

    case Kind::ReserveAnswer:
        if (e.flag) {
            v.button = Button::Wait;
            // Only the first yes moves Reserving to InLine, so a repeated answer does not report
            // the reservation twice.
            if (v.state == State::Reserving) {
                v.state = State::InLine;
                out << fx(Fx::ReserveReported);
            }
        } else {
            if (inLine(v.state))
                v.state = State::Watching;
            v.button = Button::Play;
            out << fx(Fx::IdleRestart);
        }
        break;

    case Kind::Alert:
        out << Effect { Fx::AlertDialog, 0, false, e.text };
        // The button follows the machine: Play on an open booth, Wait on one in refill,
        // maintenance or sold out.
        v.button = playable(v);
        dropPending(step);
        out << fx(Fx::AssistRest, true);
        break;

    case Kind::PlayStart:
        out << fx(Fx::AskTimes);
        // A yes only moves a waiting user on to Starting; the play itself begins with
        // PlayStarting. A no also ends Starting and Continuing, but leaves Playing alone.
        if (e.flag) {
            if (inLine(v.state))
                v.state = State::Starting;
        } else {
            if (inLine(v.state) || v.state == State::Starting || v.state == State::Continuing)
                v.state = State::Watching;
            v.button = playable(v);
            out << fx(Fx::IdleRestart) << fx(Fx::AssistRest);
        }
        break;

    case Kind::PlayStarting:
        if (e.flag) {
            v.state = State::Playing;
            // A play that starts shows the booth is working, so this lifts even SoldOut, which
            // MachineState would leave in place.
            v.machine = Machine::Open;
            v.won = false;
            v.button = Button::NowPlay;
            out << fx(Fx::IdleReset);
            show(step, CoverTypes::GAME_START, true);
            out << fx(Fx::BeginPlay);
        } else {
            dropPending(step);
            v.button = Button::Play;
            out << fx(Fx::IdleRestart) << fx(Fx::AssistRest);
        }
        break;

    case Kind::StartingError:
        out << fx(Fx::StartFailedDialog);
        dropPending(step);
        // Unlike a refused PlayStarting, the button stays on Wait until a later event gives it
        // back.
        v.button = Button::Wait;
        out << fx(Fx::IdleRestart) << fx(Fx::AssistRest);
        break;

    case Kind::Success:
        // A win during the user's own play is only noted here and takes effect at End. For
        // example, Success then End gives Won with the WIN cover, while End alone gives
        // ContinueOffer.
        v.wonMark = PlayRuns(v);
        if (!v.wonMark) {
            // Someone else won: the machine is being refilled (a sold-out booth stays sold out).
            if (v.machine != Machine::SoldOut)
                v.machine = Machine::Refill;
            v.button = Button::Wait;
            show(step, CoverTypes::REPLENISH);
            out << fx(Fx::AssistWaitUnlessAssisted);
        }
        break;

    case Kind::End:
        if (!PlayRuns(v))
            break;
        out << fx(Fx::ResetControls);
        if (v.wonMark) {
            v.state = State::Won;
            v.won = true;
            // Sold out no longer sticks; the booth stays closed until it says otherwise.
            if (v.machine == Machine::SoldOut)
                v.machine = Machine::Maintenance;
            v.button = Button::Wait;
            // The mark is used up here so that it cannot turn a later play into a win.
            v.wonMark = false;
            show(step, CoverTypes::WIN);
            out << fx(Fx::WonPlay);
        } else {
            // The LOSE cover waits for RunOver, because ContinueAccepted or KeepGranted can still
            // carry the play on from here.
            v.state = State::ContinueOffer;
            out << fx(Fx::LostPlay);
        }
        break;

    case Kind::PlayTimeout:
        out << fx(Fx::ResetControls);
        // The state stays as it is: running out of time does not decide the result, End does.
        if (PlayRuns(v)) {
            show(step, CoverTypes::TIMER_OVER, true);
            out << fx(Fx::FrontCameraLater);
        }
        break;

    case Kind::VipChanged:
        if (e.vipBooth != v.vipBooth || e.vipUser != v.vipUser) {
            v.vipBooth = e.vipBooth;
            v.vipUser = e.vipUser;
            // The booth became someone else's while this user waited: the wait is dropped
            // here only (the server knows whose booth it is).
            if (inLine(v.state) && v.vipBooth && !v.vipUser && v.machine == Machine::Open && !v.won) {
                v.state = State::Watching;
                // The button may read Play on a booth kept for someone else; PlayPressed and
                // playReady() check VipOnly as well.
                v.button = Button::Play;
                out << fx(Fx::ReserveCancelLocal) << fx(Fx::IdleRestart);
            }
        }
        // Sent even when neither VIP value changed, since the flag comes with the event and not
        // from the visit.
        out << fx(Fx::AssistCheckVip, e.flag);
        break;

    case Kind::ContinueAccepted:
        // An acceptance that comes after RunOver finds the visit in Lost and does not revive the
        // play.
        if (v.state == State::ContinueOffer || v.state == State::Kept)
            v.state = State::Continuing;
        break;

    case Kind::KeepGranted:
        v.state = State::Kept;
        v.button = Button::NowPlay;
        out << fx(Fx::IdleReset);
        break;

    case Kind::RunOver:
        v.state = State::Lost;
        show(step, CoverTypes::LOSE, true);
        // The button is not given back here but at LostCoverDone.
        out << fx(Fx::LostCoverTimer) << fx(Fx::IdleRestart);
        if (!e.flag)
            out << fx(Fx::AssistRest, true);
        break;

    case Kind::CoverTimeUp:
        v.cover = int(CoverTypes::None);
        break;

    case Kind::LostCoverDone:
        v.button = Button::Play;
        // Only a visit still in Lost goes back to Watching; one that has moved on keeps its state.
        if (v.state == State::Lost)
            v.state = State::Watching;
        break;

    case Kind::LeaveConfirmed:
        // This ends just the play. The visit itself goes on until Leave.
        if (PlayRuns(v))
            v.state = State::Watching;
        break;

    case Kind::Leave:
        v.state = State::Left;
        break;
    }
    // Overrides whatever the cases above chose: a PaymentCancelled before any booth arrived sets
    // Play, and this turns it back to Wait.
    if (!v.hasBooth)
        v.button = Button::Wait;
    return step;
}

QString BoothSession::Describe(const Effect &e)
{
    // The flag is spelled out only for the effects whose text depends on it, so AssistRest reads
    // "assist:rest" or, with the flag, "assist:rest!".
    switch (e.kind) {
    case Fx::CoverTimer:
        return QStringLiteral("coverTimer");
    case Fx::IdleRestart:
        return QStringLiteral("idle:restart");
    case Fx::IdleStop:
        return QStringLiteral("idle:stop");
    case Fx::IdleReset:
        return QStringLiteral("idle:reset");
    case Fx::BlockBack:
        return QStringLiteral("blockBack");
    case Fx::PayForPlay:
        return QStringLiteral("pay");
    case Fx::ReserveReported:
        return QStringLiteral("reserveReported");
    case Fx::ReserveCancelLocal:
        return QStringLiteral("reserveCancelLocal");
    case Fx::AskTimes:
        return QStringLiteral("askTimes");
    case Fx::BeginPlay:
        return QStringLiteral("beginPlay");
    case Fx::ResetControls:
        return QStringLiteral("resetControls");
    case Fx::FrontCameraLater:
        return QStringLiteral("frontCameraLater");
    case Fx::WonPlay:
        return QStringLiteral("wonPlay");
    case Fx::LostPlay:
        return QStringLiteral("lostPlay");
    case Fx::LostCoverTimer:
        return QStringLiteral("lostCoverTimer");
    case Fx::AlertDialog:
        return QStringLiteral("alert:") + e.text;
    case Fx::StartFailedDialog:
        return QStringLiteral("startFailedDialog");
    case Fx::ForgetPending:
        return QStringLiteral("forgetPending");
    case Fx::AssistRest:
        return e.flag ? QStringLiteral("assist:rest!") : QStringLiteral("assist:rest");
    case Fx::AssistWaitUnlessAssisted:
        return QStringLiteral("assist:wait");
    case Fx::AssistCheckVip:
        return e.flag ? QStringLiteral("assist:vip") : QStringLiteral("assist:vip(off)");
    case Fx::StopVideo:
        return QStringLiteral("stopVideo");
    }
    return QString();
}

BoothSession::BoothSession(QObject *parent)
    : QObject(parent)
{ }

bool BoothSession::playReady() const
{
    // Stricter than the button alone, and the same booth, button and VIP conditions that
    // PlayPressed checks first.
    return m_visit.hasBooth && m_visit.button == Button::Play && !VipOnly(m_visit);
}

void BoothSession::Reset()
{
    // Events still queued belong to the old visit and must not reach the new one. When called from
    // inside an effect, the remaining effects of that step still run.
    m_queue.clear();
    m_visit = Visit {};
    Q_EMIT changed();
}

void BoothSession::Dispatch(const Event &event)
{
    m_queue.append(event);
    // A call from a changed() handler or from Runner ends here; the outer loop picks the event up
    // after the current step's effects.
    if (m_dispatching)
        return;
    m_dispatching = true;
    // Both changed() and Runner may delete this object, so the loop checks this pointer before
    // touching members again.
    const QPointer<BoothSession> self(this);
    while (self && !m_queue.isEmpty()) {
        const Event next = m_queue.takeFirst();
        const Step step = Next(m_visit, next);
        // Stored before the signal and the effects, so that whoever reacts to them already reads
        // the new state.
        m_visit = step.visit;
        Q_EMIT changed();
        for (const Effect &effect : step.effects) {
            if (!self)
                return; // an effect ended the screen
            if (Runner)
                Runner(effect);
        }
    }
    // After deletion there is no member left to write to.
    if (self)
        m_dispatching = false;
}
