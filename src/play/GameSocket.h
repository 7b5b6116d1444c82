#pragma once
// The live channel between the play screen and the booth server of one crane machine:
// queueing, play start, button presses and their echoes, results, continue, keep, assist,
// camera faults, stock, audience and the point balance. Socket.IO over WebSocket only.
//
// Threads: events arrive on the Socket.IO client's thread and are decoded there; every state
// change and every callback is then queued for the main thread (SceneManager::PostMainThread,
// one queue in arrival order, emptied in one go), so callbacks reach the screen in arrival
// order and the flags below are only ever touched on the main thread. All public operations are for the
// main thread. A connection that was closed (by Disconnect, a new Initialize or the
// destructor) delivers nothing more, even from a handler that was already waiting.
//
// Not a QObject: it has no signals, and the play screen owns it.
#include "api/records/BoothRecords.h"
#include "play/GameState.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class SocketIoClient;
struct SioEvent;

// An incoming event of the play channel, decoded. `Ignored` is anything the screen does not
// act on: unknown names and payloads of the wrong shape.
enum class GameSocketEvent {
    Ignored,
    Connect,
    Ended, // close, reconnect, disconnect
    GetInit,
    ContinueLimit,
    AssistRatio,
    ContinueTime,
    KeepTime,
    Entries,
    Audience,
    Point,
    BoothStatus, // result: in maintenance
    Stock,
    CameraError,
    CameraSuccess,
    Unavailable, // maintenance, sold out or refill: state
    StatusOther, // any other status: the booth is open
    Alert,
    VipState,
    PlayReserve,
    PlayKeep,
    PlayAssist,
    PlayStart,
    PlayStarting,
    PlayStartingError,
    PlaySuccess,
    PlayEnd,
    PlayTimeout,
    PlayButton,
};

// What a decoded event carries; the fields an event does not use keep their defaults.
struct GameSocketPayload {
    int number = 0;                    // entries, audience, point, continue limit, stock, camera number
    float ms = 0.0f;                   // continue and keep windows
    bool result = false;               // play answers' `result`; booth_status `maintenance`
    GameState state = GameState::NONE; // Unavailable
    QString text;                      // alert text, keep `firstPlayId`, start `mode`
    QJsonObject object;                // assist ratio, changed_status, button echoes
};

struct GameSocketMessage {
    GameSocketEvent event = GameSocketEvent::Ignored;
    GameSocketPayload payload;
};

class GameSocket
{
public:
    // Engine.IO path of the booth servers.
    static inline const QString SOCKET_PATH = QStringLiteral("/socketio");
    // `platform` in get_init: the desktop build speaks as the Android one.
    static constexpr int PLATFORM = 2;
    // Delay of the point balance poll, seconds.
    static constexpr double POINT_POLL_SECONDS = 2.0;

    GameSocket();
    // Closes the connection without firing OnDisconnect.
    ~GameSocket();
    GameSocket(const GameSocket &) = delete;
    GameSocket &operator=(const GameSocket &) = delete;

    // Callbacks, each optional (an unset one is skipped). Run on the main thread.
    std::function<void(int)> OnEntryEvent;
    std::function<void(int)> OnAudienceEvent;
    std::function<void(int)> OnPointEvent;
    std::function<void(GameState)> OnStateEvent;
    std::function<void(int)> OnContinueLimitEvent;
    std::function<void(const QJsonObject &)> OnAssistRatioEvent;
    std::function<void(const QJsonObject &)> OnVipStateEvent;
    std::function<void(int)> OnCameraErrorEvent;
    std::function<void(int)> OnCameraSuccessEvent;
    std::function<void(int)> OnStockEvent;
    std::function<void(bool)> OnPlayStartEvent;
    std::function<void(bool)> OnPlayStartingEvent;
    std::function<void()> OnSuccessEvent;
    std::function<void()> OnEndEvent;
    std::function<void()> OnTimeoutEvent;
    std::function<void(bool)> OnReserveChanged;
    std::function<void(bool)> OnGameAssist;
    std::function<void(const QString &)> OnAlertEvent;
    std::function<void(const QJsonObject &)> OnButtonEvent;
    std::function<void()> OnDisconnect;
    std::function<void(bool)> OnBoothKeep;
    std::function<void()> OnPlayStartingErrorEvent;
    std::function<void(float)> OnContinueTimeEvent;
    std::function<void(float)> OnBoothKeepTimeEvent;

    // Opens the connection for this booth visit (closing a previous one first).
    void Initialize(const BoothResultData &boothData);
    // Closes the connection if there is one and then fires OnDisconnect, once per connection.
    void Disconnect();

    void GameReserve();
    void GameReserve(const QList<int> &tickets);
    void SetReserveCancel() { m_IsReserve = false; }
    void GameContinue();
    void GameContinue(const QList<int> &tickets);
    void ContinueCancel();
    void GameAssist();
    void Keep();
    void KeepCancel();
    void GameKeepReserve();
    void GameKeepReserve(const QList<int> &tickets);
    // `button`: a JSON number, or a string such as "catch".
    void EmitButtonEvent(CraneButtonEvent eventType, const QJsonValue &button);
    void EmitAssistRatio();
    void EmitContinueTime();
    void EmitBoothKeepTime();

    // Reads one incoming event with its first argument; `branch` is the key into `count`.
    // Pure: any thread.
    static GameSocketMessage Decode(const QString &event, const QJsonValue &arg, const QString &branch);
    // The event names the connection listens to.
    static const QList<QString> &IncomingEvents();

    // Runs an action on the main thread and returns after it ran (inline on the main thread).
    static bool Send(const std::function<void()> &action);
    template <class T>
    static bool Send(const std::function<void(T)> &action, T value)
    {
        if (!action)
            return false;
        return Send(std::function<void()>([action, value] { action(value); }));
    }

    // Wire identity (from the booth record) and the current play mode.
    int DataBooth = 0;
    int DataPrize = 0;
    QString DataBranch;
    QString GameMode;
    // Milliseconds from the last button message sent to its echo; -1 before one came back.
    double LastButtonRoundTripMs = -1;
    // Main thread: a button message went out / its echo came back.
    void NoteButtonSent();
    void NoteButtonEcho(const QJsonObject &echo);

    bool IsReserve() const { return m_IsReserve; }
    bool IsContinue() const { return m_IsContinue; }
    bool IsKeep() const { return m_IsKeep; }
    QString FirstPlayId() const { return m_First_Play_Id; }
    // A connection exists (it may still be opening).
    bool HasSocket() const { return m_SocketIo != nullptr; }

    struct Core;

private:
    QElapsedTimer m_buttonClock;
    friend struct GameSocketHandlers;
    // Ends the current connection without a callback; nothing of it is delivered afterwards.
    void closeConnection();
    // Main thread; false without a connection.
    bool emitJson(const QString &event, const QByteArray &json);
    bool emitString(const QString &event, const QString &text);
    void reserve(const QString &event, const QList<int> &tickets, bool withFirstId);
    void continuePlay(const QList<int> &tickets);

    std::shared_ptr<SocketIoClient> m_SocketIo;
    std::shared_ptr<Core> m_core;
    BoothResultData m_BoothData;
    bool m_IsReserve = false;
    bool m_IsContinue = false;
    bool m_IsKeep = false;
    QString m_First_Play_Id;
    bool m_Ended = false; // OnDisconnect already fired for this visit
};
