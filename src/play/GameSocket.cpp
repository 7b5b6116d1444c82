/*
 * Speaks the booth's Socket.IO protocol for the play screen. An arriving event is decoded on the
 * socket thread into a GameSocketMessage, its action is found in ACTIONS by the event's number,
 * and most actions post an effect to the main thread, where flags change and the screen's
 * callbacks run. Requests go the other way as JSON text with ordered keys. Each connection has a
 * generation number, so effects still queued when it ends find no owner and do nothing.
 * Initialize() must come first, since nothing can be sent without a connection.
 */
#include "play/GameSocket.h"

#include "frame/DFSocketEvent.h"
#include "frame/Environment.h"
#include "frame/FrameDriver.h"
#include "frame/MyExtensions.h"
#include "frame/SceneManager.h"
#include "log/Log.h"
#include "platform/sched/ThreadPriority.h"
#include "platform/socketio/SocketIoClient.h"
#include "play/controls/CraneGameType.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <cmath>
#include <limits>

// Shared between the object and its handlers, which may outlive it on the socket thread.
// Its fields are read and written on the main thread only.
struct GameSocket::Core {
    GameSocket *owner = nullptr;
    quint64 generation = 0; // bumped whenever a connection ends
    quint64 pollTicket = 0; // bumped by each balance answer; only the latest one's poll is sent
    bool boosted = false;   // holds MainThreadBoost while a connection exists
};

namespace {

// One connection's view of its owner: empty once the object is gone or the connection ended.
struct Ctx {
    std::shared_ptr<GameSocket::Core> core;
    quint64 generation = 0;
    // The first Initialize() raises the generation to 1 and registers its handlers with 1; a
    // second one raises it to 2, so handlers of the first connection get null here although the
    // same GameSocket lives on.
    GameSocket *get() const { return core->owner && core->generation == generation ? core->owner : nullptr; }
};

// A callback member, when set and the connection is still current. Copied first: a callback
// may replace itself or end the connection.
template <class F, class... A>
void call(const Ctx &c, F GameSocket::*member, A &&...args)
{
    GameSocket *s = c.get();
    if (!s)
        return;
    const F f = s->*member;
    if (f)
        f(std::forward<A>(args)...);
}

// Queues `effect` for the main thread without waiting: the queue keeps arrival order, and a
// burst of events is taken by the main thread in one go instead of one hand-off each.
template <class F>
void deliver(const Ctx &c, F effect)
{
    SceneManager::PostMainThread([c, effect = std::move(effect)] {
        // Tested when the effect runs, not when it is queued, because an earlier effect of the
        // same burst may have ended the connection. An effect can therefore use c.get() untested,
        // but only before it calls out: a callback may end the connection too.
        if (c.get())
            effect(c);
    });
}

QByteArray jsonText(const QJsonValue &v)
{
    // QJsonDocument holds an array or an object, not a bare value, so the value is wrapped in an
    // array and the brackets are cut off: ["keep"] becomes "keep", with its quotes and escapes in
    // place.
    const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}

// A JSON object whose keys stay in the order they were added (the servers read them so).
class OrderedObject
{
public:
    // Returns itself so that calls can be chained. Keys are not checked for duplicates; the caller
    // adds each one once.
    OrderedObject &add(const QString &key, const QJsonValue &value)
    {
        // The text starts as a lone brace, so a size above 1 means that a field is already there
        // and a comma is due.
        if (m_text.size() > 1)
            m_text += ',';
        m_text += jsonText(key);
        m_text += ':';
        m_text += jsonText(value);
        return *this;
    }
    // The closing brace goes onto a copy, so more fields can be added afterwards.
    QByteArray text() const { return m_text + '}'; }

private:
    QByteArray m_text = "{";
};

QJsonArray ticketArray(const QList<int> &tickets)
{
    QJsonArray a;
    for (int t : tickets)
        a.append(t);
    return a;
}

// A bare payload read like an object field: its text form as a 32-bit integer, else 0.
int intOf(const QJsonValue &v)
{
    // A whole number in range reads as itself; only other values need their text form.
    if (v.isDouble()) {
        // 4.0 passes and gives 4; 4.5 fails the floor test and 3e9 the range test, so both go on
        // to GetInt(). The range is tested before the cast, since casting a double that does not
        // fit an int is undefined.
        const double d = v.toDouble();
        if (d >= double(std::numeric_limits<int>::min()) && d <= double(std::numeric_limits<int>::max()) && std::floor(d) == d)
            return int(d);
    }
    const QJsonObject o{{QStringLiteral("v"), v}};
    return MyExtensions::GetInt(o, QStringLiteral("v"));
}

QUrl socketUrl(const BoothResultData &b)
{
    QString text;
    if (b.wss.isEmpty())
        text = Environment::Instance()->GetProductFlavors().m_UrlWs;
    else if (b.wss.contains(QLatin1String("://")))
        text = b.wss;
    else
        text = QStringLiteral("https://") + b.wss;
    QUrl url(text, QUrl::StrictMode);
    // Always secure, whatever scheme the settings name.
    const QString scheme = url.scheme().toLower();
    // Only the scheme is replaced; a port or path written in the address stays.
    if (scheme == QLatin1String("http"))
        url.setScheme(QStringLiteral("https"));
    else if (scheme == QLatin1String("ws"))
        url.setScheme(QStringLiteral("wss"));
    else if (scheme != QLatin1String("https") && scheme != QLatin1String("wss"))
        return {};
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return url;
}

// Decoding: one reader per event name, each turning the payload into a message.

using E = GameSocketEvent;

GameSocketMessage message(E event, GameSocketPayload payload = {})
{
    return GameSocketMessage{event, std::move(payload)};
}

GameSocketMessage numberMessage(E event, int n)
{
    GameSocketPayload p;
    p.number = n;
    return message(event, p);
}

GameSocketMessage decodeDataInfo(const QJsonValue &v)
{
    // A payload of the wrong shape gives the default message, here and in the other readers, so
    // that it is not mistaken for an event with a value of zero.
    if (!v.isObject())
        return {};
    const QJsonObject o = v.toObject();
    GameSocketPayload p;
    // The first key present decides.
    if (o.contains(QLatin1String("continue_limit"))) {
        p.number = MyExtensions::GetInt(o, QStringLiteral("continue_limit"));
        return message(E::ContinueLimit, p);
    }
    if (o.contains(QLatin1String("assist_ratio"))) {
        p.object = o;
        return message(E::AssistRatio, p);
    }
    if (o.contains(QLatin1String("continue_time"))) {
        // The number goes on unscaled, as the server sent it; the same holds for keep_time.
        p.ms = MyExtensions::GetFloat(o, QStringLiteral("continue_time"));
        return message(E::ContinueTime, p);
    }
    if (o.contains(QLatin1String("keep_time"))) {
        p.ms = MyExtensions::GetFloat(o, QStringLiteral("keep_time"));
        return message(E::KeepTime, p);
    }
    return {};
}

GameSocketMessage decodePoint(const QJsonValue &v)
{
    // The balance may come as an object or as a bare value: {"point": 120} and 120 both give 120.
    return numberMessage(E::Point, v.isObject() ? MyExtensions::GetInt(v.toObject(), QStringLiteral("point")) : intOf(v));
}

GameSocketMessage decodeBoothStatus(const QJsonValue &v)
{
    // A message without the key is dropped. Taking it for false would make boothStatus() report
    // GameState::NONE, as if the maintenance were over.
    if (!v.isObject() || !v.toObject().contains(QLatin1String("maintenance")))
        return {};
    GameSocketPayload p;
    p.result = MyExtensions::GetBool(v.toObject(), QStringLiteral("maintenance"));
    return message(E::BoothStatus, p);
}

GameSocketMessage decodeCount(const QJsonValue &v, const QString &branch)
{
    // The stock is listed per branch, so the path is branch_prize, then this connection's branch,
    // then prize_stock. {"branch_prize": {"2": {"prize_stock": 5}}} gives 5 for branch "2" and no
    // event for branch "3". A gap in the path drops the message, because a stock of 0 would say
    // something else to the screen.
    const QJsonObject o = v.toObject();
    const auto prizes = MyExtensions::SafeGetValue(o, QStringLiteral("branch_prize"));
    if (!prizes || !prizes->isObject())
        return {};
    const auto mine = MyExtensions::SafeGetValue(prizes->toObject(), branch);
    if (!mine || !mine->isObject() || !mine->toObject().contains(QLatin1String("prize_stock")))
        return {};
    return numberMessage(E::Stock, MyExtensions::GetInt(mine->toObject(), QStringLiteral("prize_stock")));
}

struct StatusWord {
    QLatin1String word;
    GameState state;
};
// The statuses that close the booth for now.
constexpr StatusWord UNAVAILABLE[] = {
    {QLatin1String("maintenance"), GameState::MAINTENANCE},
    {QLatin1String("sys_maintenance"), GameState::MAINTENANCE},
    {QLatin1String("sold_out"), GameState::SOLD_OUT},
    {QLatin1String("replenish"), GameState::REPLENISH},
};

GameSocketMessage decodeStatus(const QJsonValue &v)
{
    if (!v.isObject() || !v.toObject().contains(QLatin1String("status")))
        return {};
    const QJsonObject o = v.toObject();
    const QString status = MyExtensions::GetString(o, QStringLiteral("status"));
    // Camera answers share this event with the machine's own status, so they are sorted out first.
    // Data "camera" with a status other than error or success goes on below as a machine status.
    const bool camera = MyExtensions::GetString(o, QStringLiteral("data")) == QLatin1String("camera");
    if (camera && (status == QLatin1String("error") || status == QLatin1String("success"))) {
        const int cameraNo = MyExtensions::GetInt(o, QStringLiteral("cameraNo"));
        // Dropped here and not passed on, as falling through would end in StatusOther and report
        // GameState::NONE for the machine.
        if (cameraNo == 0)
            return {};
        return numberMessage(status == QLatin1String("error") ? E::CameraError : E::CameraSuccess, cameraNo);
    }
    // The match is exact, case included. Any other status, an unknown word too, becomes
    // StatusOther and reaches the screen as GameState::NONE.
    for (const StatusWord &w : UNAVAILABLE) {
        if (status == w.word) {
            GameSocketPayload p;
            p.state = w.state;
            return message(E::Unavailable, p);
        }
    }
    return message(E::StatusOther);
}

GameSocketMessage decodeAlert(const QJsonValue &v)
{
    GameSocketPayload p;
    p.text = MyExtensions::ValueText(v);
    return message(E::Alert, p);
}

GameSocketMessage decodeChangedStatus(const QJsonValue &v)
{
    if (!v.isObject())
        return {};
    GameSocketPayload p;
    p.object = v.toObject();
    return message(E::VipState, p);
}

// The extra field a `play` answer carries besides `result`.
enum class PlayField { None, FirstPlayId, Mode, WholeObject };
struct PlayEvent {
    QLatin1String name;
    E event;
    PlayField field;
};
// One row per word of the `play` event: the message it becomes and the extra field it brings. The
// last four rows share PlayButton and pass the whole object, because the receiver can tell them
// apart only by the object's own "event" field.
constexpr PlayEvent PLAY_EVENTS[] = {
    {QLatin1String("reserve"), E::PlayReserve, PlayField::None},
    {QLatin1String("keep"), E::PlayKeep, PlayField::FirstPlayId},
    {QLatin1String("game_assist"), E::PlayAssist, PlayField::None},
    {QLatin1String("start"), E::PlayStart, PlayField::Mode},
    {QLatin1String("starting"), E::PlayStarting, PlayField::None},
    {QLatin1String("starting_error"), E::PlayStartingError, PlayField::None},
    {QLatin1String("success"), E::PlaySuccess, PlayField::None},
    {QLatin1String("end"), E::PlayEnd, PlayField::None},
    {QLatin1String("play_timeout"), E::PlayTimeout, PlayField::None},
    {QLatin1String("move"), E::PlayButton, PlayField::WholeObject},
    {QLatin1String("stop"), E::PlayButton, PlayField::WholeObject},
    {QLatin1String("time"), E::PlayButton, PlayField::WholeObject},
    {QLatin1String("move_timeout"), E::PlayButton, PlayField::WholeObject},
};

GameSocketMessage decodePlay(const QJsonValue &v)
{
    if (!v.isObject())
        return {};
    const QJsonObject o = v.toObject();
    const QString event = MyExtensions::GetString(o, QStringLiteral("event"));
    if (event.isEmpty())
        return {};
    for (const PlayEvent &pe : PLAY_EVENTS) {
        if (event != pe.name)
            continue;
        GameSocketPayload p;
        p.result = MyExtensions::GetBool(o, QStringLiteral("result"));
        switch (pe.field) {
        case PlayField::None: break;
        case PlayField::FirstPlayId: p.text = MyExtensions::GetString(o, QStringLiteral("firstPlayId")); break;
        case PlayField::Mode: p.text = MyExtensions::GetString(o, QStringLiteral("mode")); break;
        case PlayField::WholeObject: p.object = o; break;
        }
        return message(pe.event, p);
    }
    // A word without a row is dropped. A new play event needs a row in PLAY_EVENTS and, unless it
    // reuses a message, a GameSocketEvent value with its entry in ACTIONS.
    return {};
}

// The readers are plain functions without state, so they can run on the socket thread. The branch
// is handed in for decodeCount(); the others have no use for it.
struct IncomingEvent {
    QString name;
    GameSocketMessage (*decode)(const QJsonValue &arg, const QString &branch);
};

// Every event the connection listens to; connect_error and error are left unheard.
const QList<IncomingEvent> &incomingEvents()
{
    // A reconnect counts as an end, just like close and disconnect: a connection is not resumed,
    // and a new one takes another Initialize().
    static const QList<IncomingEvent> table = {
        {DFSocketEvent::EVENT_CONNECT, [](const QJsonValue &, const QString &) { return message(E::Connect); }},
        {QStringLiteral("close"), [](const QJsonValue &, const QString &) { return message(E::Ended); }},
        {DFSocketEvent::EVENT_RECONNECT, [](const QJsonValue &, const QString &) { return message(E::Ended); }},
        {DFSocketEvent::EVENT_DISCONNECT, [](const QJsonValue &, const QString &) { return message(E::Ended); }},
        {DFSocketEvent::WS_GAME_GET_INIT, [](const QJsonValue &, const QString &) { return message(E::GetInit); }},
        {DFSocketEvent::WS_GAME_DATA_INFO, [](const QJsonValue &v, const QString &) { return decodeDataInfo(v); }},
        {DFSocketEvent::WS_GAME_ENTRIES, [](const QJsonValue &v, const QString &) { return numberMessage(E::Entries, intOf(v)); }},
        {DFSocketEvent::WS_GAME_AUDIENCE, [](const QJsonValue &v, const QString &) { return numberMessage(E::Audience, intOf(v)); }},
        {DFSocketEvent::WS_GAME_POINT, [](const QJsonValue &v, const QString &) { return decodePoint(v); }},
        {DFSocketEvent::WS_GAME_BOOTH_STATUS, [](const QJsonValue &v, const QString &) { return decodeBoothStatus(v); }},
        {DFSocketEvent::WS_GAME_COUNT, decodeCount},
        {DFSocketEvent::WS_GAME_STATUS, [](const QJsonValue &v, const QString &) { return decodeStatus(v); }},
        {DFSocketEvent::WS_GAME_ALERT, [](const QJsonValue &v, const QString &) { return decodeAlert(v); }},
        {DFSocketEvent::WS_GAME_PLAY, [](const QJsonValue &v, const QString &) { return decodePlay(v); }},
        {DFSocketEvent::WS_GAME_CHANGED_STATUS, [](const QJsonValue &v, const QString &) { return decodeChangedStatus(v); }},
    };
    return table;
}

} // namespace

GameSocketMessage GameSocket::Decode(const QString &event, const QJsonValue &arg, const QString &branch)
{
    // Uses the same readers as a live connection but needs none, so a payload can be tried on its
    // own. An unknown name gives the default message.
    for (const IncomingEvent &in : incomingEvents()) {
        if (in.name == event)
            return in.decode(arg, branch);
    }
    return {};
}

const QList<QString> &GameSocket::IncomingEvents()
{
    static const QList<QString> names = [] {
        QList<QString> n;
        for (const IncomingEvent &in : incomingEvents())
            n.append(in.name);
        return n;
    }();
    return names;
}

// The incoming side: each message is decoded on the socket thread and its action looked up
// in one table; actions hand their effect to the main thread.
struct GameSocketHandlers {
    // What one connection's actions need besides the payload.
    struct Link {
        Ctx c;
        // Weak because the client holds the handlers and the handlers hold this Link; a strong
        // pointer would close the circle and keep the client alive for good.
        std::weak_ptr<SocketIoClient> client;
        QString token;
        int dataBooth = 0;
        int dataPrize = 0;
        QString dataBranch;
        QString stream;
        QString service;
        bool readsMode = false; // SweetLand: the one model whose plays carry a mode
    };
    using Action = void (*)(const Link &, const GameSocketPayload &);
    // The lookup goes by position; `event` is there for inEventOrder() to check that position.
    struct Entry {
        GameSocketEvent event;
        Action action;
    };

    static void registerAll(SocketIoClient &client, const std::weak_ptr<SocketIoClient> &weak, const Ctx &c,
                            const BoothResultData &b, int dataBooth, int dataPrize, const QString &dataBranch)
    {
        // One constant copy of the booth's values for all handlers of the connection. The socket
        // thread reads these and not the GameSocket's members, which the main thread may be
        // changing for the next booth.
        auto link = std::make_shared<const Link>(Link{c, weak, b.token, dataBooth, dataPrize, dataBranch, b.stream,
                                                      b.data_service, IsCraneGameType(b.machine_id, CraneGameType::SweetLand)});
        for (const IncomingEvent &in : incomingEvents()) {
            client.On(in.name, [link, decode = in.decode](const SioEvent &e) {
                // Only the first argument of an event is read.
                const GameSocketMessage m = decode(e.arg(0), link->dataBranch);
                // The event's number is the index, and the static_assert after the struct keeps
                // rows and numbers in step. Ignored has a null action, so such a message ends
                // here.
                if (const Action action = ACTIONS[size_t(m.event)].action)
                    action(*link, m.payload);
            });
        }
    }

    static void connected(const Link &l, const GameSocketPayload &)
    {
        // Sent straight from the socket thread, since the token is already in the Link. The lock
        // fails once the client is gone, and nothing is sent.
        if (auto s = l.client.lock())
            s->Emit(DFSocketEvent::EMIT_USER_TOKEN, {l.token});
    }

    static void ended(const Link &l, const GameSocketPayload &)
    {
        // Disconnect() changes main-thread state and runs the screen's callback, so it is queued
        // like any other effect. It raises the generation, which voids whatever this connection
        // queued behind it.
        deliver(l.c, [](const Ctx &c) {
            if (GameSocket *s = c.get())
                s->Disconnect();
        });
    }

    static void getInit(const Link &l, const GameSocketPayload &)
    {
        // The language lives on the main thread; wait for it there.
        auto language = std::make_shared<QString>();
        // The socket thread stops here until the main thread has filled in the string, so the main
        // thread must not wait for the socket thread in turn. The shared pointer keeps the string
        // alive for as long as the lambda exists.
        SceneManager::SendMainThread([language] { *language = Environment::Instance()->GetLanguageCode(); });
        const QByteArray init = OrderedObject()
                                    .add(QStringLiteral("boothId"), l.dataBooth)
                                    .add(QStringLiteral("languages"), *language)
                                    .add(QStringLiteral("stream"), l.stream)
                                    .add(QStringLiteral("prizeId"), l.dataPrize)
                                    .add(QStringLiteral("branch"), l.dataBranch)
                                    .add(QStringLiteral("fromService"), l.service)
                                    .add(QStringLiteral("platform"), GameSocket::PLATFORM)
                                    .text();
        if (auto s = l.client.lock()) {
            s->Emit(DFSocketEvent::WS_GAME_GET_INIT, {sio::Arg::raw(init)});
            // The first balance request. Its answer starts the polling in point(), which asks
            // again only after an answer.
            s->Emit(DFSocketEvent::WS_GAME_DATA_INFO, {QStringLiteral("point")});
        }
    }

    // An action that only passes one payload field to one callback.
    template <auto Callback, auto Field>
    static void pass(const Link &l, const GameSocketPayload &p)
    {
        // Callback and field are template arguments, so each table row is a plain function that
        // fits Action. The value is copied into the effect because the payload may be gone by the
        // time the main thread runs it.
        deliver(l.c, [v = p.*Field](const Ctx &c) { call(c, Callback, v); });
    }

    // For callbacks without an argument: the payload, its `result` included, is dropped.
    template <auto Callback>
    static void notify(const Link &l, const GameSocketPayload &)
    {
        deliver(l.c, [](const Ctx &c) { call(c, Callback); });
    }

    static void point(const Link &l, const GameSocketPayload &p)
    {
        // Three balances that arrive together take, say, tickets 1, 2 and 3. Each one reaches
        // OnPointEvent, but the polls of 1 and 2 find the ticket at 3 and stop, so a single
        // request goes out.
        deliver(l.c, [balance = p.number](const Ctx &c) {
            // One poll at a time: a later answer (the server may also send the balance on its
            // own, many at once) takes the place of the poll an earlier one scheduled, so the
            // polls never multiply.
            const quint64 ticket = ++c.core->pollTicket;
            call(c, &GameSocket::OnPointEvent, balance);
            // Poll again 2 s (frame time) after this answer, for as long as the server answers.
            // Queued from here so the wait starts with the answer, not whenever the socket
            // thread gets to run again.
            SceneManager::PostMainThread([c, ticket] {
                // OnPointEvent may have ended the connection, or a newer answer may have come
                // while this waited in the queue; then no delay is started.
                if (!c.get() || c.core->pollTicket != ticket)
                    return;
                SceneManager::Instance()->DelayAction(
                    [c, ticket] {
                        // Checked once more after the wait. A connection made meanwhile has its
                        // own generation and polls for itself, so this request must not go out on
                        // it.
                        GameSocket *s = c.get();
                        if (s && c.core->pollTicket == ticket)
                            s->emitString(DFSocketEvent::WS_GAME_DATA_INFO, QStringLiteral("point"));
                    },
                    GameSocket::POINT_POLL_SECONDS);
            });
        });
    }

    static void boothStatus(const Link &l, const GameSocketPayload &p)
    {
        deliver(l.c, [maintenance = p.result](const Ctx &c) {
            if (maintenance) {
                // The count goes to 0 before the state is reported, in the same order as in
                // unavailable(), so the screen's state handler already finds the new count.
                call(c, &GameSocket::OnEntryEvent, 0);
                call(c, &GameSocket::OnStateEvent, GameState::MAINTENANCE);
            } else {
                call(c, &GameSocket::OnStateEvent, GameState::NONE);
            }
        });
    }

    static void unavailable(const Link &l, const GameSocketPayload &p)
    {
        deliver(l.c, [state = p.state](const Ctx &c) {
            // A booth that closes drops the reserve. With the flag down, reserve() can send again
            // when the booth is back.
            c.get()->m_IsReserve = false;
            call(c, &GameSocket::OnEntryEvent, 0);
            call(c, &GameSocket::OnStateEvent, state);
        });
    }

    static void statusOther(const Link &l, const GameSocketPayload &)
    {
        deliver(l.c, [](const Ctx &c) { call(c, &GameSocket::OnStateEvent, GameState::NONE); });
    }

    static void alert(const Link &l, const GameSocketPayload &p)
    {
        deliver(l.c, [text = p.text](const Ctx &c) {
            // An alert also ends a pending reserve. If the flag stayed up, reserve() would return
            // early at the next press.
            c.get()->m_IsReserve = false;
            call(c, &GameSocket::OnAlertEvent, text);
        });
    }

    static void playReserve(const Link &l, const GameSocketPayload &p)
    {
        deliver(l.c, [result = p.result](const Ctx &c) {
            // reserve() raised the flag when it sent; the server's answer now decides. A refusal
            // lowers it and so allows another try.
            c.get()->m_IsReserve = result;
            call(c, &GameSocket::OnReserveChanged, result);
        });
    }

    static void playKeep(const Link &l, const GameSocketPayload &p)
    {
        deliver(l.c, [result = p.result, firstPlayId = p.text](const Ctx &c) {
            GameSocket *s = c.get();
            s->m_IsKeep = result;
            // Stored before the callback, because OnBoothKeep may lead straight to
            // GameKeepReserve(), which sends this id as firstId.
            s->m_First_Play_Id = firstPlayId;
            call(c, &GameSocket::OnBoothKeep, result);
        });
    }

    static void playStart(const Link &l, const GameSocketPayload &p)
    {
        deliver(l.c, [result = p.result, mode = p.text, readsMode = l.readsMode](const Ctx &c) {
            GameSocket *s = c.get();
            // The start uses up the reserve or the continue that led to it. Both flags fall before
            // the callback, so a continue can be sent again after this play.
            s->m_IsReserve = false;
            s->m_IsContinue = false;
            if (readsMode)
                s->GameMode = mode;
            // The server gets its "starting" before the screen's callback runs and whatever
            // `result` says, so a callback that takes long or ends the connection cannot hold it
            // back.
            s->emitJson(DFSocketEvent::WS_GAME_PLAY, OrderedObject().add(QStringLiteral("event"), QStringLiteral("starting")).text());
            call(c, &GameSocket::OnPlayStartEvent, result);
        });
    }

    using P = GameSocketPayload;
    using G = GameSocket;
    // Indexed by GameSocketEvent; Ignored does nothing.
    static constexpr Entry ACTIONS[] = {
        {E::Ignored, nullptr},
        {E::Connect, connected},
        {E::Ended, ended},
        {E::GetInit, getInit},
        {E::ContinueLimit, pass<&G::OnContinueLimitEvent, &P::number>},
        {E::AssistRatio, pass<&G::OnAssistRatioEvent, &P::object>},
        {E::ContinueTime, pass<&G::OnContinueTimeEvent, &P::ms>},
        {E::KeepTime, pass<&G::OnBoothKeepTimeEvent, &P::ms>},
        {E::Entries, pass<&G::OnEntryEvent, &P::number>},
        {E::Audience, pass<&G::OnAudienceEvent, &P::number>},
        {E::Point, point},
        {E::BoothStatus, boothStatus},
        {E::Stock, pass<&G::OnStockEvent, &P::number>},
        {E::CameraError, pass<&G::OnCameraErrorEvent, &P::number>},
        {E::CameraSuccess, pass<&G::OnCameraSuccessEvent, &P::number>},
        {E::Unavailable, unavailable},
        {E::StatusOther, statusOther},
        {E::Alert, alert},
        {E::VipState, pass<&G::OnVipStateEvent, &P::object>},
        {E::PlayReserve, playReserve},
        {E::PlayKeep, playKeep},
        {E::PlayAssist, pass<&G::OnGameAssist, &P::result>},
        {E::PlayStart, playStart},
        {E::PlayStarting, pass<&G::OnPlayStartingEvent, &P::result>},
        {E::PlayStartingError, notify<&G::OnPlayStartingErrorEvent>},
        {E::PlaySuccess, notify<&G::OnSuccessEvent>},
        {E::PlayEnd, notify<&G::OnEndEvent>},
        {E::PlayTimeout, notify<&G::OnTimeoutEvent>},
        {E::PlayButton, pass<&G::OnButtonEvent, &P::object>},
    };

    static constexpr bool inEventOrder()
    {
        // Compares each row's event with its position, then the number of rows with the last
        // event's value plus one. Two swapped rows or a missing one stop the build. PlayButton has
        // to stay the last value of GameSocketEvent, because the count is measured against it.
        size_t i = 0;
        for (const Entry &e : ACTIONS) {
            if (size_t(e.event) != i++)
                return false;
        }
        return i == size_t(E::PlayButton) + 1;
    }
};
static_assert(GameSocketHandlers::inEventOrder(), "one action per event, in the order of GameSocketEvent");

GameSocket::GameSocket() : m_core(std::make_shared<Core>())
{
    m_core->owner = this;
}

GameSocket::~GameSocket()
{
    // The owner is cleared first, so no effect can reach the object from here on. The Core itself
    // lives for as long as a handler or a queued effect holds it.
    m_core->owner = nullptr;
    closeConnection();
}

void GameSocket::closeConnection()
{
    // The generation goes up before anything else, so whatever the old connection has queued is
    // void at once, however long its handlers linger on the socket thread.
    ++m_core->generation;
    // Initialize(), Disconnect() and the destructor all come through here, often with no
    // connection left; the flag keeps one release() for each acquire().
    if (m_core->boosted) {
        m_core->boosted = false;
        MainThreadBoost::release();
    }
    // Moving the pointer out leaves m_SocketIo empty before Close() runs, so nothing can be sent
    // on a client that is closing.
    if (std::shared_ptr<SocketIoClient> client = std::move(m_SocketIo))
        client->Close(); // a handler still holding it lets it go on the socket thread
}

void GameSocket::Initialize(const BoothResultData &boothData)
{
    closeConnection();
    m_BoothData = boothData;
    // Lets the new connection report its end: OnDisconnect runs at most once after each
    // Initialize().
    m_Ended = false;
    // The three ids come from one source together: a record with data_prize 0 uses booth_id,
    // prize_id and branch_num, any other its data_ fields. They are set before the handlers are
    // registered, which copy them.
    if (boothData.data_prize != 0) {
        DataBooth = boothData.data_booth;
        DataPrize = boothData.data_prize;
        DataBranch = boothData.data_branch;
    } else {
        DataBooth = boothData.booth_id;
        DataPrize = boothData.prize_id;
        DataBranch = boothData.branch_num;
    }

    const QUrl url = socketUrl(boothData);
    if (url.isEmpty()) {
        // The screen then simply receives no events.
        qCDebug(lcPlay) << "GameSocket: no usable booth socket address";
        m_IsReserve = false;
        m_IsContinue = false;
        return;
    }
    SocketIoOptions options;
    options.revision = sio::Revision::V3;
    options.path = SOCKET_PATH;
    // The first end of a connection is final; the screen shows the disconnect cover instead.
    options.endForGood = true;
    // Small live events whose delay the user sees, and the main thread runs their callbacks.
    options.urgent = true;
    // The events that arrive together reach the main thread with one wake-up.
    options.aroundHandlers = [](const std::function<void()> &handlers) {
        const FrameDriver::PostBatch batch;
        handlers();
    };
    auto client = std::make_shared<SocketIoClient>(url, options);
    // Registered before Connect(), so the first events already find their handlers. The generation
    // is the one closeConnection() has just raised, and the client is passed on as a weak pointer.
    GameSocketHandlers::registerAll(*client, client, Ctx{m_core, m_core->generation}, boothData, DataBooth, DataPrize,
                                    DataBranch);
    m_SocketIo = client;
    m_core->boosted = true;
    MainThreadBoost::acquire();
    // A reserve or continue left over from the last booth would otherwise block the first one
    // here.
    m_IsReserve = false;
    m_IsContinue = false;
    m_SocketIo->Connect();
}

void GameSocket::Disconnect()
{
    // The connection is closed on each call, but the callback below runs only for the first end.
    // Leaving a booth whose connection is already gone thus tells the screen nothing new.
    closeConnection();
    if (m_Ended)
        return;
    // Set before the callback, which may itself call Disconnect() or start a new connection. The
    // copy keeps the function alive if the callback replaces OnDisconnect.
    m_Ended = true;
    const auto cb = OnDisconnect;
    if (cb)
        cb();
}

bool GameSocket::emitJson(const QString &event, const QByteArray &json)
{
    // False without a connection, as after an end or when the address was unusable; otherwise the
    // client's own answer.
    return m_SocketIo && m_SocketIo->Emit(event, {sio::Arg::raw(json)});
}

bool GameSocket::emitString(const QString &event, const QString &text)
{
    return m_SocketIo && m_SocketIo->Emit(event, {text});
}

void GameSocket::reserve(const QString &event, const QList<int> &tickets, bool withFirstId)
{
    // One reserve at a time: a press while one is sent or confirmed does nothing. The flag falls
    // with a refusal, an alert, a closing booth, the start of the play or a new Initialize().
    if (m_IsReserve)
        return;
    m_IsReserve = true;
    OrderedObject o;
    o.add(QStringLiteral("event"), event);
    // Left out for an empty list. Tickets 7 and 9 for prize 12 in branch "1" give
    // {"event":"reserve","tickets":[7,9],"prizeId":12,"branch":"1"}.
    if (!tickets.isEmpty())
        o.add(QStringLiteral("tickets"), ticketArray(tickets));
    o.add(QStringLiteral("prizeId"), DataPrize).add(QStringLiteral("branch"), DataBranch);
    if (withFirstId)
        o.add(QStringLiteral("firstId"), m_First_Play_Id);
    emitJson(DFSocketEvent::WS_GAME_PLAY, o.text());
}

void GameSocket::GameReserve()
{
    reserve(QStringLiteral("reserve"), {}, false);
}

void GameSocket::GameReserve(const QList<int> &tickets)
{
    reserve(QStringLiteral("reserve"), tickets, false);
}

void GameSocket::GameKeepReserve()
{
    // Needs the answer to Keep() first, since playKeep() stores the id that goes out here as
    // firstId.
    reserve(QStringLiteral("keep_reserve"), {}, true);
}

void GameSocket::GameKeepReserve(const QList<int> &tickets)
{
    reserve(QStringLiteral("keep_reserve"), tickets, true);
}

void GameSocket::continuePlay(const QList<int> &tickets)
{
    // Holds back a second continue until the play starts, ContinueCancel() is called or a new
    // connection is set up. It is separate from the reserve flag, so the two do not block each
    // other.
    if (m_IsContinue)
        return;
    m_IsContinue = true;
    OrderedObject o;
    o.add(QStringLiteral("event"), QStringLiteral("continue"));
    if (!tickets.isEmpty())
        o.add(QStringLiteral("tickets"), ticketArray(tickets));
    emitJson(DFSocketEvent::WS_GAME_PLAY, o.text());
}

void GameSocket::GameContinue()
{
    continuePlay({});
}

void GameSocket::GameContinue(const QList<int> &tickets)
{
    continuePlay(tickets);
}

namespace {
QByteArray playEvent(const char *event)
{
    return OrderedObject().add(QStringLiteral("event"), QString::fromLatin1(event)).text();
}
}

void GameSocket::ContinueCancel()
{
    m_IsContinue = false;
    emitJson(DFSocketEvent::WS_GAME_PLAY, playEvent("continue_cancel"));
}

void GameSocket::GameAssist()
{
    emitJson(DFSocketEvent::WS_GAME_PLAY, playEvent("game_assist"));
}

void GameSocket::Keep()
{
    emitJson(DFSocketEvent::WS_GAME_PLAY, playEvent("keep"));
}

void GameSocket::KeepCancel()
{
    emitJson(DFSocketEvent::WS_GAME_PLAY, playEvent("keep_cancel"));
}

void GameSocket::NoteButtonSent()
{
    // Another press before the echo starts the clock afresh, so the measure runs from the latest
    // press.
    m_buttonClock.start();
}

void GameSocket::NoteButtonEcho(const QJsonObject &echo)
{
    const QString event = echo.value(QStringLiteral("event")).toString();
    // Only a move or stop echo ends a measure; time and move_timeout arrive by the same callback
    // and leave the clock running.
    if (!m_buttonClock.isValid() || (event != QLatin1String("move") && event != QLatin1String("stop")))
        return;
    // 42,000,000 ns give 42.0 ms. The clock is then invalidated, so a second echo of the same
    // press does not overwrite the value with a longer one.
    LastButtonRoundTripMs = double(m_buttonClock.nsecsElapsed()) / 1e6;
    m_buttonClock.invalidate();
}

void GameSocket::EmitButtonEvent(CraneButtonEvent eventType, const QJsonValue &button)
{
    // Started before the text is built and sent, so the round trip includes that work.
    NoteButtonSent();
    emitJson(DFSocketEvent::WS_GAME_PLAY,
             OrderedObject().add(QStringLiteral("event"), CraneButtonEventName(eventType)).add(QStringLiteral("button"), button).text());
}

void GameSocket::EmitAssistRatio()
{
    // The request names the key it wants. The answer comes back under the same event name, and
    // decodeDataInfo() recognises it by that key; the two requests below work alike.
    emitString(DFSocketEvent::WS_GAME_DATA_INFO, QStringLiteral("assist_ratio"));
}

void GameSocket::EmitContinueTime()
{
    emitString(DFSocketEvent::WS_GAME_DATA_INFO, QStringLiteral("continue_time"));
}

void GameSocket::EmitBoothKeepTime()
{
    emitString(DFSocketEvent::WS_GAME_DATA_INFO, QStringLiteral("keep_time"));
}

bool GameSocket::Send(const std::function<void()> &action)
{
    // An empty function is turned down here, because calling it on the main thread would throw.
    if (!action)
        return false;
    return SceneManager::SendMainThread(action);
}
