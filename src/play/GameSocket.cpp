#include "play/GameSocket.h"

#include "frame/DFSocketEvent.h"
#include "frame/Environment.h"
#include "frame/MyExtensions.h"
#include "frame/SceneManager.h"
#include "platform/socketio/SocketIoClient.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

// Shared between the object and its handlers, which may outlive it on the socket thread.
// Both fields are read and written on the main thread only.
struct GameSocket::Core {
    GameSocket *owner = nullptr;
    quint64 generation = 0; // bumped whenever a connection ends
};

namespace {

// One connection's view of its owner: empty once the object is gone or the connection ended.
struct Ctx {
    std::shared_ptr<GameSocket::Core> core;
    quint64 generation = 0;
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

// Runs `effect` on the main thread and waits for it, so callbacks keep arrival order.
void deliver(const Ctx &c, std::function<void(const Ctx &)> effect)
{
    SceneManager::SendMainThread([c, effect = std::move(effect)] {
        if (c.get())
            effect(c);
    });
}

QByteArray jsonText(const QJsonValue &v)
{
    const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}

// A JSON object whose keys stay in the order they were added (the servers read them so).
class OrderedObject
{
public:
    OrderedObject &add(const QString &key, const QJsonValue &value)
    {
        if (m_text.size() > 1)
            m_text += ',';
        m_text += jsonText(key);
        m_text += ':';
        m_text += jsonText(value);
        return *this;
    }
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
    const QJsonObject o{{QStringLiteral("v"), v}};
    return MyExtensions::GetInt(o, QStringLiteral("v"));
}

GameState stateForStatus(const QString &status)
{
    if (status == QLatin1String("sold_out"))
        return GameState::SOLD_OUT;
    if (status == QLatin1String("replenish"))
        return GameState::REPLENISH;
    return GameState::MAINTENANCE;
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

} // namespace

// The incoming side: each handler runs on the socket thread, parses its payload there and
// hands the effect to the main thread.
struct GameSocketHandlers {
    using Client = std::weak_ptr<SocketIoClient>;

    static void registerAll(SocketIoClient &client, const Client &weak, const Ctx &c, const BoothResultData &b,
                            int dataBooth, int dataPrize, const QString &dataBranch)
    {
        const QString token = b.token;
        client.On(DFSocketEvent::EVENT_CONNECT, [weak, token](const SioEvent &) {
            if (auto s = weak.lock())
                s->Emit(DFSocketEvent::EMIT_USER_TOKEN, {token});
        });
        const auto end = [c](const SioEvent &) {
            deliver(c, [](const Ctx &c) {
                if (GameSocket *s = c.get())
                    s->Disconnect();
            });
        };
        client.On(QStringLiteral("close"), end);
        client.On(DFSocketEvent::EVENT_RECONNECT, end);
        client.On(DFSocketEvent::EVENT_DISCONNECT, end);

        const QString service = b.data_service;
        client.On(DFSocketEvent::WS_GAME_GET_INIT, [weak, dataBooth, dataPrize, dataBranch, stream = b.stream, service](const SioEvent &) {
            // The language lives on the main thread; wait for it there.
            auto language = std::make_shared<QString>();
            SceneManager::SendMainThread([language] { *language = Environment::Instance()->GetLanguageCode(); });
            const QByteArray init = OrderedObject()
                                        .add(QStringLiteral("boothId"), dataBooth)
                                        .add(QStringLiteral("languages"), *language)
                                        .add(QStringLiteral("stream"), stream)
                                        .add(QStringLiteral("prizeId"), dataPrize)
                                        .add(QStringLiteral("branch"), dataBranch)
                                        .add(QStringLiteral("fromService"), service)
                                        .add(QStringLiteral("platform"), GameSocket::PLATFORM)
                                        .text();
            if (auto s = weak.lock()) {
                s->Emit(DFSocketEvent::WS_GAME_GET_INIT, {sio::Arg::raw(init)});
                s->Emit(DFSocketEvent::WS_GAME_DATA_INFO, {QStringLiteral("point")});
            }
        });

        client.On(DFSocketEvent::WS_GAME_DATA_INFO, [c](const SioEvent &e) { dataInfo(c, e.arg(0)); });
        client.On(DFSocketEvent::WS_GAME_ENTRIES, [c](const SioEvent &e) {
            const int n = intOf(e.arg(0));
            deliver(c, [n](const Ctx &c) { call(c, &GameSocket::OnEntryEvent, n); });
        });
        client.On(DFSocketEvent::WS_GAME_AUDIENCE, [c](const SioEvent &e) {
            const int n = intOf(e.arg(0));
            deliver(c, [n](const Ctx &c) { call(c, &GameSocket::OnAudienceEvent, n); });
        });
        client.On(DFSocketEvent::WS_GAME_POINT, [c](const SioEvent &e) { point(c, e.arg(0)); });
        client.On(DFSocketEvent::WS_GAME_BOOTH_STATUS, [c](const SioEvent &e) { boothStatus(c, e.arg(0)); });
        client.On(DFSocketEvent::WS_GAME_COUNT, [c, dataBranch](const SioEvent &e) { count(c, e.arg(0), dataBranch); });
        client.On(DFSocketEvent::WS_GAME_STATUS, [c](const SioEvent &e) { status(c, e.arg(0)); });
        client.On(DFSocketEvent::WS_GAME_ALERT, [c](const SioEvent &e) {
            const QString text = MyExtensions::ValueText(e.arg(0));
            deliver(c, [text](const Ctx &c) {
                c.get()->m_IsReserve = false;
                call(c, &GameSocket::OnAlertEvent, text);
            });
        });
        const bool readsMode = b.machine_id == GameSocket::SWEET_LAND_MACHINE_ID;
        client.On(DFSocketEvent::WS_GAME_PLAY, [c, readsMode](const SioEvent &e) { play(c, e.arg(0), readsMode); });
        client.On(DFSocketEvent::WS_GAME_CHANGED_STATUS, [c](const SioEvent &e) {
            if (!e.arg(0).isObject())
                return;
            const QJsonObject o = e.arg(0).toObject();
            deliver(c, [o](const Ctx &c) { call(c, &GameSocket::OnVipStateEvent, o); });
        });
    }

    static void dataInfo(const Ctx &c, const QJsonValue &v)
    {
        if (!v.isObject())
            return;
        const QJsonObject o = v.toObject();
        if (o.contains(QLatin1String("continue_limit"))) {
            const int n = MyExtensions::GetInt(o, QStringLiteral("continue_limit"));
            deliver(c, [n](const Ctx &c) { call(c, &GameSocket::OnContinueLimitEvent, n); });
        } else if (o.contains(QLatin1String("assist_ratio"))) {
            deliver(c, [o](const Ctx &c) { call(c, &GameSocket::OnAssistRatioEvent, o); });
        } else if (o.contains(QLatin1String("continue_time"))) {
            const float ms = MyExtensions::GetFloat(o, QStringLiteral("continue_time"));
            deliver(c, [ms](const Ctx &c) { call(c, &GameSocket::OnContinueTimeEvent, ms); });
        } else if (o.contains(QLatin1String("keep_time"))) {
            const float ms = MyExtensions::GetFloat(o, QStringLiteral("keep_time"));
            deliver(c, [ms](const Ctx &c) { call(c, &GameSocket::OnBoothKeepTimeEvent, ms); });
        }
    }

    static void point(const Ctx &c, const QJsonValue &v)
    {
        const int balance = v.isObject() ? MyExtensions::GetInt(v.toObject(), QStringLiteral("point")) : intOf(v);
        deliver(c, [balance](const Ctx &c) {
            call(c, &GameSocket::OnPointEvent, balance);
            // Poll again 2 s (frame time) after this answer, for as long as the server answers.
            // Queued from here so the wait starts with the answer, not whenever the socket
            // thread gets to run again.
            SceneManager::PostMainThread([c] {
                if (!c.get())
                    return;
                SceneManager::Instance()->DelayAction(
                    [c] {
                        if (GameSocket *s = c.get())
                            s->emitString(DFSocketEvent::WS_GAME_DATA_INFO, QStringLiteral("point"));
                    },
                    GameSocket::POINT_POLL_SECONDS);
            });
        });
    }

    static void boothStatus(const Ctx &c, const QJsonValue &v)
    {
        if (!v.isObject() || !v.toObject().contains(QLatin1String("maintenance")))
            return;
        const bool maintenance = MyExtensions::GetBool(v.toObject(), QStringLiteral("maintenance"));
        deliver(c, [maintenance](const Ctx &c) {
            if (maintenance) {
                call(c, &GameSocket::OnEntryEvent, 0);
                call(c, &GameSocket::OnStateEvent, GameState::MAINTENANCE);
            } else {
                call(c, &GameSocket::OnStateEvent, GameState::NONE);
            }
        });
    }

    static void count(const Ctx &c, const QJsonValue &v, const QString &branch)
    {
        const QJsonObject o = v.toObject();
        const auto prizes = MyExtensions::SafeGetValue(o, QStringLiteral("branch_prize"));
        if (!prizes || !prizes->isObject())
            return;
        const QJsonObject byBranch = prizes->toObject();
        const auto mine = MyExtensions::SafeGetValue(byBranch, branch);
        if (!mine || !mine->isObject() || !mine->toObject().contains(QLatin1String("prize_stock")))
            return;
        const int stock = MyExtensions::GetInt(mine->toObject(), QStringLiteral("prize_stock"));
        deliver(c, [stock](const Ctx &c) { call(c, &GameSocket::OnStockEvent, stock); });
    }

    static void status(const Ctx &c, const QJsonValue &v)
    {
        if (!v.isObject() || !v.toObject().contains(QLatin1String("status")))
            return;
        const QJsonObject o = v.toObject();
        const QString status = MyExtensions::GetString(o, QStringLiteral("status"));
        const bool camera = MyExtensions::GetString(o, QStringLiteral("data")) == QLatin1String("camera");
        const int cameraNo = MyExtensions::GetInt(o, QStringLiteral("cameraNo"));
        if (camera && (status == QLatin1String("error") || status == QLatin1String("success"))) {
            if (cameraNo == 0)
                return;
            const bool error = status == QLatin1String("error");
            deliver(c, [error, cameraNo](const Ctx &c) {
                call(c, error ? &GameSocket::OnCameraErrorEvent : &GameSocket::OnCameraSuccessEvent, cameraNo);
            });
            return;
        }
        if (status == QLatin1String("maintenance") || status == QLatin1String("sys_maintenance")
            || status == QLatin1String("sold_out") || status == QLatin1String("replenish")) {
            const GameState state = stateForStatus(status);
            deliver(c, [state](const Ctx &c) {
                c.get()->m_IsReserve = false;
                call(c, &GameSocket::OnEntryEvent, 0);
                call(c, &GameSocket::OnStateEvent, state);
            });
            return;
        }
        deliver(c, [](const Ctx &c) { call(c, &GameSocket::OnStateEvent, GameState::NONE); });
    }

    static void play(const Ctx &c, const QJsonValue &v, bool readsMode)
    {
        if (!v.isObject())
            return;
        const QJsonObject o = v.toObject();
        const QString event = MyExtensions::GetString(o, QStringLiteral("event"));
        if (event.isEmpty())
            return;
        const bool result = MyExtensions::GetBool(o, QStringLiteral("result"));
        if (event == QLatin1String("reserve")) {
            deliver(c, [result](const Ctx &c) {
                c.get()->m_IsReserve = result;
                call(c, &GameSocket::OnReserveChanged, result);
            });
        } else if (event == QLatin1String("keep")) {
            const QString firstPlayId = MyExtensions::GetString(o, QStringLiteral("firstPlayId"));
            deliver(c, [result, firstPlayId](const Ctx &c) {
                GameSocket *s = c.get();
                s->m_IsKeep = result;
                s->m_First_Play_Id = firstPlayId;
                call(c, &GameSocket::OnBoothKeep, result);
            });
        } else if (event == QLatin1String("game_assist")) {
            deliver(c, [result](const Ctx &c) { call(c, &GameSocket::OnGameAssist, result); });
        } else if (event == QLatin1String("start")) {
            const QString mode = MyExtensions::GetString(o, QStringLiteral("mode"));
            deliver(c, [result, mode, readsMode](const Ctx &c) {
                GameSocket *s = c.get();
                s->m_IsReserve = false;
                s->m_IsContinue = false;
                if (readsMode)
                    s->GameMode = mode;
                s->emitJson(DFSocketEvent::WS_GAME_PLAY, OrderedObject().add(QStringLiteral("event"), QStringLiteral("starting")).text());
                call(c, &GameSocket::OnPlayStartEvent, result);
            });
        } else if (event == QLatin1String("starting")) {
            deliver(c, [result](const Ctx &c) { call(c, &GameSocket::OnPlayStartingEvent, result); });
        } else if (event == QLatin1String("starting_error")) {
            deliver(c, [](const Ctx &c) { call(c, &GameSocket::OnPlayStartingErrorEvent); });
        } else if (event == QLatin1String("success")) {
            deliver(c, [](const Ctx &c) { call(c, &GameSocket::OnSuccessEvent); });
        } else if (event == QLatin1String("end")) {
            deliver(c, [](const Ctx &c) { call(c, &GameSocket::OnEndEvent); });
        } else if (event == QLatin1String("play_timeout")) {
            deliver(c, [](const Ctx &c) { call(c, &GameSocket::OnTimeoutEvent); });
        } else if (event == QLatin1String("move") || event == QLatin1String("stop") || event == QLatin1String("time")
                   || event == QLatin1String("move_timeout")) {
            deliver(c, [o](const Ctx &c) { call(c, &GameSocket::OnButtonEvent, o); });
        }
    }
};

GameSocket::GameSocket() : m_core(std::make_shared<Core>())
{
    m_core->owner = this;
}

GameSocket::~GameSocket()
{
    m_core->owner = nullptr;
    closeConnection();
}

void GameSocket::closeConnection()
{
    ++m_core->generation;
    if (std::shared_ptr<SocketIoClient> client = std::move(m_SocketIo))
        client->Close(); // a handler still holding it lets it go on the socket thread
}

void GameSocket::Initialize(const BoothResultData &boothData)
{
    closeConnection();
    m_BoothData = boothData;
    m_Ended = false;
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
        qDebug() << "GameSocket: no usable booth socket address";
        m_IsReserve = false;
        m_IsContinue = false;
        return;
    }
    SocketIoOptions options;
    options.revision = sio::Revision::V3;
    options.path = SOCKET_PATH;
    // The first end of a connection is final; the screen shows the disconnect cover instead.
    options.endForGood = true;
    auto client = std::make_shared<SocketIoClient>(url, options);
    GameSocketHandlers::registerAll(*client, client, Ctx{m_core, m_core->generation}, boothData, DataBooth, DataPrize,
                                    DataBranch);
    m_SocketIo = client;
    m_IsReserve = false;
    m_IsContinue = false;
    m_SocketIo->Connect();
}

void GameSocket::Disconnect()
{
    closeConnection();
    if (m_Ended)
        return;
    m_Ended = true;
    const auto cb = OnDisconnect;
    if (cb)
        cb();
}

bool GameSocket::emitJson(const QString &event, const QByteArray &json)
{
    return m_SocketIo && m_SocketIo->Emit(event, {sio::Arg::raw(json)});
}

bool GameSocket::emitString(const QString &event, const QString &text)
{
    return m_SocketIo && m_SocketIo->Emit(event, {text});
}

void GameSocket::reserve(const QString &event, const QList<int> &tickets, bool withFirstId)
{
    if (m_IsReserve)
        return;
    m_IsReserve = true;
    OrderedObject o;
    o.add(QStringLiteral("event"), event);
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
    reserve(QStringLiteral("keep_reserve"), {}, true);
}

void GameSocket::GameKeepReserve(const QList<int> &tickets)
{
    reserve(QStringLiteral("keep_reserve"), tickets, true);
}

void GameSocket::continuePlay(const QList<int> &tickets)
{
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

void GameSocket::EmitButtonEvent(CraneButtonEvent eventType, const QJsonValue &button)
{
    emitJson(DFSocketEvent::WS_GAME_PLAY,
             OrderedObject().add(QStringLiteral("event"), CraneButtonEventName(eventType)).add(QStringLiteral("button"), button).text());
}

void GameSocket::EmitAssistRatio()
{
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
    if (!action)
        return false;
    return SceneManager::SendMainThread(action);
}
