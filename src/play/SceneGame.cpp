/*
 * Runs the booth play screen from entry to leaving. Socket messages, payment callbacks, button
 * presses and timers are turned into BoothSession events, and the effects the session answers with
 * come back through its Runner to Apply, which drives dialogs, controls, sound, clip and timers.
 * OnInitializeAsync builds a visit in numbered steps: it resets the state, asks the API for the
 * booth, and only then opens the game socket and the stream. LeaveBooth undoes this and returns to
 * the previous scene. Timed work goes through m_delays, so stopping that set cancels what is still
 * waiting.
 */
#include "play/SceneGame.h"

#include "analytics/FirebaseAnalyticsUtil.h"
#include "analytics/ReproUtil.h"
#include "api/ApiCalls.h"
#include "api/ImageProvider.h"
#include "api/NetworkManager.h"
#include "catalogue/PrizeDialog.h"
#include "catalogue/ScenePrizeList.h"
#include "catalogue/SelectPrizeData.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "frame/DF.h"
#include "frame/DfSound.h"
#include "frame/FrameDriver.h"
#include "frame/LatencyOverlay.h"
#include "frame/PurchaseWindowHooks.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "platform/video/ClipRing.h"
#include "platform/video/VideoFrame.h"
#include "account/TokenCheck.h"
#include "chrome/Footer.h"
#include "platform/video/VideoDecoderPlugin.h"
#include "platform/video/VideoFrameItem.h"
#include "play/H264Decoader.h"
#include "play/CameraController.h"
#include "play/ClipSaver.h"
#include "play/CountDownTimer.h"
#include "play/CoverImage.h"
#include "play/GameOrientation.h"
#include "play/GameStreaming.h"
#include "play/PlayHistoryDialog.h"
#include "play/controls/CraneController.h"
#include "play/controls/CraneControllers.h"
#include "play/payment/ContinueKeepDialogs.h"
#include "play/payment/PlayPayment.h"
#include "play/payment/UseTicketPopUp.h"
#include "sound/SoundManager.h"
#include "storage/Preferences.h"

#include <QJsonArray>
#include <QQmlEngine>

namespace {
// Three minutes without a restart of the timer end the visit. The value is set again on each
// entry.
constexpr double kIdleSeconds = 180.0;
// Shared pause, in seconds, before the controls start, before the front camera is selected and
// before a lost play's cover is reported done.
constexpr double kAfterCover = 1.5;

QString text(const char *key)
{
    return UiText::Get(QString::fromLatin1(key));
}
}

// The Runner and the payment callbacks form a loop: the session orders an effect, Apply may call
// the payment side, and the payment side answers with a further session event. OnCreated adds what
// needs the QML parts.
SceneGame::SceneGame(QQuickItem *parent) : SceneBase(parent)
{
    m_GameStreaming = new GameStreaming(this);
    m_Session.Runner = [this](const BoothSession::Effect &effect) { Apply(effect); };
    m_Payment = new PlayPayment(this);
    m_ClipSaver = new ClipSaver(this);
    // ClipSaveShown depends on the session's state, so a change of the session also has to make
    // QML read the clip properties again.
    connect(&m_Session, &BoothSession::changed, this, &SceneGame::clipChanged);
    using Kind = BoothSession::Event::Kind;
    m_Payment->OnNewPlayCancelled = [this] { Dispatch(BoothSession::Event::Of(Kind::PaymentCancelled)); };
    m_Payment->OnReserveSent = [this] { Dispatch(BoothSession::Event::Of(Kind::ReserveSent)); };
    m_Payment->OnContinueAccepted = [this] { Dispatch(BoothSession::Event::Of(Kind::ContinueAccepted)); };
    // The flag travels with the event, because the session decides later whether the assist state
    // is to be kept when the run is over.
    m_Payment->OnLostRunOver = [this](bool keepAssistState) { Dispatch(BoothSession::Event::Flag(Kind::RunOver, keepAssistState)); };
    m_Payment->OnKeepGranted = [this] { Dispatch(BoothSession::Event::Of(Kind::KeepGranted)); };
}

CraneControllers *SceneGame::Controllers() const
{
    return m_Controllers;
}

// Order matters here: the callbacks that could reach this half-destroyed screen are cut first, and
// the connections are closed after that.
SceneGame::~SceneGame()
{
    if (m_latencyCallback >= 0)
        FrameDriver::instance().removeFrameCallback(m_latencyCallback);
    // The connections close below; a screen being destroyed shows nothing more of the visit.
    m_Session.Runner = {};
    // The session is a member and outlives this destructor's body, so its changed signal could
    // still be forwarded as clipChanged while the connections close.
    m_Session.blockSignals(true);
    PurchaseWindowHooks::Instance().Remove(this);
    m_delays.stopAll();
    // The controllers let go of the socket before it is disconnected, since m_GameSocket is a
    // member and dies with this screen.
    if (m_Controllers)
        m_Controllers->ConnectSocket(nullptr);
    m_GameSocket.Disconnect();
    if (m_GameStreaming)
        m_GameStreaming->Disconnect();
}

// One-time wiring of the parts that QML has supplied by now. Video, camera controller and cover
// are optional, which is why they are tested for null wherever they are used.
void SceneGame::OnCreated()
{
    if (QQmlEngine *engine = qmlEngine(this))
        ImageProvider::Install(engine);
    // Until this line there is no timer, so the other methods test m_KickoutTimer before using it.
    m_KickoutTimer = CountDownTimer::CreateTimer(this, kIdleSeconds);
    m_latencyCallback = FrameDriver::instance().addFrameCallback([this] { UpdateLatencyText(); });
    // Left alone too long, the user leaves the booth as the back action does, unasked.
    connect(m_KickoutTimer, &CountDownTimer::timeOut, this, [this] {
        // The timer is stopped before leaving, so the same timeout cannot ask for a second
        // departure.
        m_KickoutTimer->StopTimer();
        SoundManager::Instance()->StopAll();
        LeaveBooth();
    });
    if (m_Video) {
        m_GameStreaming->setView(m_Video);
        // A camera chosen before the stream connected is applied once pictures arrive.
        connect(m_Video, &VideoFrameItem::hasFrameChanged, this, [this] {
            // The signal also fires when the frame goes away; only the arrival of a picture is a
            // reason to ask for the camera again. By then the stream is connected and ChangeCamera
            // can send the request it ignores while offline.
            if (m_Video && m_Video->hasFrame())
                ApplyCameraFaultRule();
        });
    }
    if (m_CameraController) {
        m_CameraController->OnSelectedChanged = [this](CameraController::CameraType type) { onCameraSelected(int(type)); };
    }
    UpdateLandscape();
}

GameStreaming *SceneGame::Streaming() const
{
    return m_GameStreaming;
}

CountDownTimer *SceneGame::KickoutTimer() const
{
    return m_KickoutTimer;
}

// Falls back to booth 1 when no prize was handed over, the same default that OnInitializeAsync
// requests from the API.
int SceneGame::BoothId() const
{
    return m_PrizeData ? m_PrizeData->booth_id : 1;
}

int SceneGame::RemainingCount() const
{
    return m_Payment->m_RemainingCount;
}

// Puts the per-visit state back to its start, with camera 1 selected and no camera known as
// faulty. The screen can be entered more than once, so leftovers of the last booth would otherwise
// show.
void SceneGame::ResetFlags()
{
    m_Session.Reset();
    m_IsKeepWebView = m_IsWaitBack = m_IsCameraError = false;
    m_faultyCameras.clear();
    m_selectedCamera = 1;
    m_entries = m_audience = 0;
}

// Runs the action once after the given seconds, unless m_delays is stopped first. Actions may
// therefore capture this: the destructor, LeaveBooth and a new entry stop the set.
void SceneGame::Delay(double seconds, std::function<void()> action)
{
    // Seconds and action are passed as parameters instead of captured: a coroutine copies its
    // parameters into its own frame, while captures live in the lambda object, which is gone once
    // this statement ends.
    m_delays.start([](double s, std::function<void()> act) -> Routine<> {
        co_await waitSeconds(s);
        act();
    }(seconds, std::move(action)));
}

// Each co_await can outlast the screen, so self is tested before any member is touched again. A
// step relies on those before it: the API answer must be stored before the payment side, the
// socket and the stream are set up from it.
Routine<> SceneGame::OnInitializeAsync()
{
    // Delays of an earlier visit must not fire into the new one.
    m_delays.stopAll();
    // 1. The catalogue's tiles finish loading first, so their requests do not race the booth's.
    QPointer<SceneGame> self(this);
    // During the transition the current scene can still be the catalogue. When it is another scene
    // there is nothing to wait for.
    if (auto *list = qobject_cast<ScenePrizeList *>(SceneManager::Instance()->CurrentScene())) {
        QPointer<ScenePrizeList> leaving(list);
        const auto loaded = [leaving] { return !leaving || leaving->isLoadPrizeElements(); };
        // The wait is limited to ten seconds, after which entry goes on even if tiles are still
        // loading. A catalogue destroyed meanwhile counts as loaded.
        co_await waitUntil(loaded, 10.0);
        if (!self)
            co_return;
    }
    // 2.
    const PrizesResultData chosen = SelectPrizeData::Instance().PrizeData;
    // A booth id of 0 or less means that nothing was chosen. m_PrizeData then stays empty, and
    // booth 1 with prize 1 is requested below.
    m_PrizeData = chosen.booth_id > 0 ? std::optional<PrizesResultData>(chosen) : std::nullopt;
    m_BoothResult.reset();
    ResetFlags();
    if (m_KickoutTimer) {
        m_KickoutTimer->SetTime(kIdleSeconds);
        m_KickoutTimer->StopTimer();
    }
    if (m_Cover)
        m_Cover->HideCover();
    // 3.
    const int boothId = m_PrizeData ? m_PrizeData->booth_id : 1;
    const int prizeId = m_PrizeData ? m_PrizeData->prize_id : 1;
    // Only a real choice is remembered; the fallback booth is not written. LeaveBooth overwrites
    // these keys with -1 and an empty branch.
    if (m_PrizeData) {
        Preferences::SetInt(DF::PREFS_KEY_BOOTH_ID, boothId);
        Preferences::SetInt(DF::PREFS_KEY_PRIZE_ID, prizeId);
        Preferences::SetString(DF::PREFS_KEY_BOOTH_BRANCH, m_PrizeData->branch_num);
        Preferences::Save();
    }
    // 4.
    bool numeric = false;
    // A stored id such as test_42 becomes 42. Text that is not a number, or one too large for int,
    // leaves numeric false, and the user id becomes 0.
    const int uid = Preferences::GetString(DF::PREFS_KEY_TAPJOY_USER_ID).remove(QStringLiteral("test_")).toInt(&numeric);
    m_UserId = numeric ? uid : 0;
    Q_EMIT boothChanged();
    Q_EMIT countsChanged();
    // 5.
    const ApiReply<BoothResult> reply = co_await NetworkManager::Instance()->Run(ApiCalls::BoothsIndex(boothId, prizeId));
    if (!self)
        co_return;
    // A failed request and a refusal by the server end the same way: the session is told, and
    // neither the socket nor the stream is opened.
    if (!reply.record || !reply.record->Result()) {
        Dispatch(BoothSession::Event::Of(BoothSession::Event::Kind::BoothRefused));
        co_return;
    }
    // 6.
    m_BoothResult = reply.record;
    const BoothResultData b = m_BoothResult->BoothData();
    m_points = b.user_point;
    // The dialog gets its prize ahead of time. m_BoothResult is already set, so PrizeForDialog can
    // fill gaps from it.
    if (auto *dialog = DialogManager::Instance()->GetOrCreateDialog<PrizeDialog>())
        dialog->SetItem(PrizeForDialog());
    // 7.
    BoothSession::Booth facts;
    // Both can be true at once, as the list may name point and ticket together.
    facts.pointPlay = b.play_payments.contains(QStringLiteral("point"));
    facts.ticketPlay = b.play_payments.contains(QStringLiteral("ticket"));
    // The limit applies when the booth is flagged and the user is not: flags true and false give
    // limited, true and true do not.
    facts.paymentLimited = b.is_payment_limited_booth && !b.is_payment_limited_user;
    facts.playStatus = b.booth_play_status;
    facts.vipBooth = b.is_limited_booth;
    facts.vipUser = b.is_limited_user;
    // The session learns the booth's facts before the socket is initialized, so messages from the
    // booth meet a session that already knows what it allows.
    Dispatch(BoothSession::Event::Arrived(facts));
    Q_EMIT boothChanged();
    Q_EMIT countsChanged();
    m_Payment->Setup(&m_GameSocket, b, boothId, m_UserId, prizeId);
    if (m_AssistButton)
        m_Payment->SetAssistButton(m_AssistButton);
    if (m_TicketPopUp)
        m_Payment->SetTicketPopUp(m_TicketPopUp);
    // 8.
    InstallSocketCallbacks();
    // The payment side adds its part after this screen's callbacks and before Initialize, so both
    // are in place when the first message comes.
    m_Payment->Install(m_GameSocket);
    m_GameSocket.Initialize(b);
    // The stream's station can differ from the booth: with data_booth 7 and booth 12 it is 7, with
    // data_booth 0 it is 12.
    const int station = b.data_booth > 0 ? b.data_booth : boothId;
    // Starts with camera 1, which is requested once the stream reports its connection. When the
    // same station is already connected, the stream is kept and at most the camera changes.
    m_GameStreaming->Initialize(b.stream, station, 1);
    if (m_CameraController) {
        m_CameraController->Initialize(b.hide_top_button);
        m_CameraController->InitializeCameraErrors();
    }
    // InitializeCameraErrors has just cleared the controller's marks, so the screen's own error
    // flag follows until the status answer arrives.
    m_IsCameraError = false;
    Q_EMIT cameraChanged();
    // 9.
    const ApiReply<BoothCameraStatusResult> cameras = co_await NetworkManager::Instance()->Run(ApiCalls::BoothsCameraStatus(boothId));
    if (!self)
        co_return;
    if (cameras.record) {
        // The server's status is true for a working camera, while SetCameraStatus takes true for a
        // fault, hence the opposite values. Numbers outside 1 to 3 are skipped.
        for (const CameraStatus &c : cameras.record->CameraData()) {
            if (!c.status && c.cameraNo >= 1 && c.cameraNo <= 3) {
                m_faultyCameras.insert(c.cameraNo);
                if (m_CameraController)
                    m_CameraController->SetCameraStatus(true, c.cameraNo);
            }
        }
    }
    // Runs even without a status answer, because faults may have arrived over the socket during
    // the wait.
    ApplyCameraFaultRule();
    // 10.
    if (m_Controllers) {
        // The controls of this machine are prepared before the socket is handed to them. An id
        // without a controller leaves this part out.
        if (CraneController *controls = m_Controllers->GetControllerFromId(b.machine_id)) {
            controls->SideButton = b.side_button;
            controls->Initialize(m_CameraController);
        }
        m_Controllers->ConnectSocket(&m_GameSocket);
    }
    // 11.
    SoundManager::Instance()->PlayBgmByName(DfSound::DF_BGM_UFO7);
    // Registered under this screen's pointer, which is also the key for removing the hooks in
    // LeaveBooth and in the destructor.
    PurchaseWindowHooks::Instance().Set(this, [this] { OnStoreWindowVisible(); }, [this] { OnStoreWindowClosed(); });
    ReproUtil::SendEvent(ReproUtil::Repro_Event::PLAY_TAP_GAME);
}

// The chosen prize comes first and the booth's answer only fills empty fields. With neither, the
// result is a default record.
PrizesResultData SceneGame::PrizeForDialog() const
{
    PrizesResultData prize = m_PrizeData.value_or(PrizesResultData());
    if (!m_BoothResult)
        return prize;
    // An entry handed over without its texts (a link, a development flag) takes the booth's.
    const BoothResultData b = m_BoothResult->BoothData();
    if (prize.prize_id <= 0)
        prize.prize_id = b.prize_id;
    if (prize.prize_name.isEmpty())
        prize.prize_name = b.prize_name;
    if (prize.prize_image_path.isEmpty())
        prize.prize_image_path = b.prize_image_path;
    return prize;
}

// Does nothing until the booth has answered, since the dialog's texts may have to come from that
// answer.
void SceneGame::onPrizeButton()
{
    if (SceneManager::Instance()->IsTransition() || !m_BoothResult)
        return;
    auto *dialog = DialogManager::Instance()->GetOrCreateDialog<PrizeDialog>();
    if (!dialog)
        return;
    dialog->SetPrizeInfo(PrizeForDialog());
    dialog->ShowDialog(false);
}

// Time spent in the store must not count as idle, so the countdown stops before the payment side
// is told.
void SceneGame::OnStoreWindowVisible()
{
    if (m_KickoutTimer)
        m_KickoutTimer->StopTimer();
    m_Payment->OnStoreWindowVisible();
}

// The payment side goes first because it may change what IsKeeping reads. The countdown then
// restarts only for a user who is just watching.
void SceneGame::OnStoreWindowClosed()
{
    m_Payment->OnStoreWindowClosed();
    FirebaseAnalyticsUtil::setScreen(Name(), Name() + QStringLiteral("Class"));
    if (OnlyWatching())
        RestartIdleTimer();
}

// Covers the kept state and the time around it, when the payment side has a keep pending or under
// confirmation but the session is not yet in Kept.
bool SceneGame::IsKeeping() const
{
    return m_Session.state() == BoothSession::State::Kept || m_Payment->m_IsKeep || m_Payment->m_IsKeepConfirm;
}

// The idle countdown may run only in this condition; a user who plays, waits or keeps the booth is
// not to be sent away.
bool SceneGame::OnlyWatching() const
{
    return !m_Session.playRuns() && !m_Session.waits() && !IsKeeping();
}

// Most handlers only translate a message into a session event. Counters and camera faults are
// handled here directly, because they do not change the session's state.
void SceneGame::InstallSocketCallbacks()
{
    using Event = BoothSession::Event;
    using Kind = Event::Kind;
    GameSocket &s = m_GameSocket;
    s.OnDisconnect = [this] { Dispatch(Event::Of(Kind::Disconnected)); };
    s.OnEntryEvent = [this](int n) {
        m_entries = n;
        Q_EMIT countsChanged();
    };
    s.OnAudienceEvent = [this](int n) {
        m_audience = n;
        Q_EMIT countsChanged();
    };
    s.OnPointEvent = [this](int p) {
        m_points = p;
        Q_EMIT countsChanged();
    };
    s.OnStateEvent = [this](GameState state) { Dispatch(Event::StateOf(state)); };
    s.OnStockEvent = [this](int n) { Dispatch(Event::StockCount(n)); };
    s.OnReserveChanged = [this](bool ok) {
        // A point play the balance cannot pay comes back refused without a word from the booth.
        const bool pointsShort = !ok && !m_Payment->IsUseTicket() && m_BoothResult && m_points < m_BoothResult->BoothData().play_point;
        // With a balance of 80, a price of 100 and no ticket, a refusal carries pointsShort as
        // true. The same refusal for a ticket play carries false.
        Dispatch(Event::Reserve(ok, pointsShort));
    };
    s.OnAlertEvent = [this](const QString &message) { Dispatch(Event::AlertText(message)); };
    s.OnPlayStartEvent = [this](bool ok) { Dispatch(Event::Flag(Kind::PlayStart, ok)); };
    s.OnPlayStartingErrorEvent = [this] { Dispatch(Event::Of(Kind::StartingError)); };
    s.OnPlayStartingEvent = [this](bool ok) { Dispatch(Event::Flag(Kind::PlayStarting, ok)); };
    s.OnSuccessEvent = [this] { Dispatch(Event::Of(Kind::Success)); };
    s.OnEndEvent = [this] { Dispatch(Event::Of(Kind::End)); };
    s.OnTimeoutEvent = [this] { Dispatch(Event::Of(Kind::PlayTimeout)); };
    s.OnVipStateEvent = [this](const QJsonObject &status) { OnVipState(status); };
    s.OnCameraErrorEvent = [this](int n) {
        if (n < 1 || n > 3)
            return;
        // The set holds a number once, so a repeated fault message changes nothing, and erasing an
        // unknown number on recovery is harmless as well.
        m_faultyCameras.insert(n);
        if (m_CameraController)
            m_CameraController->SetCameraStatus(true, n);
        ApplyCameraFaultRule();
    };
    s.OnCameraSuccessEvent = [this](int n) {
        if (n < 1 || n > 3)
            return;
        m_faultyCameras.erase(n);
        if (m_CameraController)
            m_CameraController->SetCameraStatus(false, n);
        ApplyCameraFaultRule();
    };
}

// Carries out one effect of the session. Several cases dispatch a new event, now or after a delay,
// so the session must be able to take events that result from its own effects.
void SceneGame::Apply(const BoothSession::Effect &effect)
{
    using Fx = BoothSession::Effect::Kind;
    switch (effect.kind) {
    case Fx::CoverTimer:
        Delay(CoverImage::AutoHideTime, [this] { Dispatch(BoothSession::Event::Of(BoothSession::Event::Kind::CoverTimeUp)); });
        break;
    case Fx::IdleRestart: RestartIdleTimer(); break;
    case Fx::IdleStop:
        if (m_KickoutTimer)
            m_KickoutTimer->StopTimer();
        break;
    case Fx::IdleReset:
        if (m_KickoutTimer) {
            m_KickoutTimer->ResetTimer();
            m_KickoutTimer->StopTimer();
        }
        break;
    case Fx::BlockBack:
        // Back stays blocked until the delay ends. If the delays are stopped first, ResetFlags
        // clears the flag on the next entry.
        m_IsWaitBack = true;
        Delay(m_WaitBackTime, [this] { m_IsWaitBack = false; });
        break;
    case Fx::PayForPlay:
        // Points, a ticket or the payment choice: the payment side decides what is sent.
        m_Payment->PressPlay();
        break;
    case Fx::ReserveReported: ReproUtil::SendEvent(ReproUtil::Repro_Event::PLAY_COMPLETE_RESERVE); break;
    case Fx::ReserveCancelLocal: m_GameSocket.SetReserveCancel(); break;
    case Fx::AskTimes:
        m_GameSocket.EmitContinueTime();
        m_GameSocket.EmitBoothKeepTime();
        break;
    case Fx::BeginPlay:
        // The clip is of this play, from the last key frame before it.
        m_ClipSaver->Forget();
        if (m_GameStreaming)
            m_GameStreaming->Clip()->beginPlay();
        BeginPlay();
        break;
    case Fx::ResetControls:
        if (m_Controllers && m_Controllers->current())
            m_Controllers->current()->ResetButtons();
        break;
    case Fx::FrontCameraLater:
        Delay(kAfterCover, [this] {
            if (m_CameraController)
                m_CameraController->SetSelectCamera(CameraController::CameraType::Front);
        });
        break;
    case Fx::WonPlay:
        if (m_GameStreaming)
            m_GameStreaming->Clip()->endPlay(videoClockNs());
        // The clip's end is stamped first, so the work of celebrating the win does not move it.
        EndWonPlay();
        break;
    case Fx::LostPlay:
        if (m_GameStreaming)
            m_GameStreaming->Clip()->endPlay(videoClockNs());
        ReproUtil::SendEvent(ReproUtil::Repro_Event::PLAY_COMPLETE_GAMEEND);
        // The continue-or-keep offer when the limit allows, else the run is over (the payment
        // side tells the server and raises RunOver).
        if (auto *visible = DialogManager::Instance()->VisibleDialog())
            visible->CloseDialog(false);
        // This has to follow the closing of the visible dialog; the other way round the offer
        // shown here would be closed at once.
        m_Payment->OnPlayLost();
        break;
    case Fx::LostCoverTimer:
        Delay(kAfterCover, [this] { Dispatch(BoothSession::Event::Of(BoothSession::Event::Kind::LostCoverDone)); });
        break;
    case Fx::AlertDialog: ShowMessage(QString(), effect.text, text("dialog_close")); break;
    case Fx::StartFailedDialog:
        if (auto *dialog = DialogManager::Instance()->GetOrCreateDialog<PlayHistoryDialog>()) {
            dialog->SetErrorMsg();
            dialog->ShowDialog(false);
        }
        break;
    // Drops what the payment side still had in flight. IsKeeping reads m_IsKeep, so this also lets
    // the idle countdown run again once nothing else holds the booth.
    case Fx::ForgetPending: m_Payment->m_IsPlay = m_Payment->m_IsReserve = m_Payment->m_IsKeep = false; break;
    case Fx::AssistRest: m_Payment->ApplyAssistRestState(effect.flag); break;
    case Fx::AssistWaitUnlessAssisted:
        if (m_Payment->m_IsAssistBooth && !m_Payment->m_IsAssistUser && m_AssistButton)
            m_AssistButton->UpdateAssistButtonState(AssistButton::AssistButtonState::Wait);
        break;
    case Fx::AssistCheckVip:
        // Assistance makes the booth this user's: without being its VIP it is over.
        if (m_Payment->m_IsAssistUser && (!m_Session.visit().vipUser || !effect.flag)) {
            // The assisted mark survives only when both hold: the user is VIP and the effect's
            // flag is true. Either one false takes it away and puts the button back to waiting.
            m_Payment->m_IsAssistUser = false;
            if (m_AssistButton)
                m_AssistButton->UpdateAssistButtonState(AssistButton::AssistButtonState::Wait);
        }
        break;
    case Fx::PointShortageDialog: ShowPointShortage(); break;
    case Fx::Reenter: EnterAgain(); break;
    case Fx::StopVideo:
        // Without the booth the video under the cover stops too, so its socket thread and
        // decoder do not run on until the user leaves.
        if (m_GameStreaming)
            m_GameStreaming->Disconnect();
        break;
    }
}

// Starts the controls after the cover pause, while payment, reports and the coin sound follow at
// once.
void SceneGame::BeginPlay()
{
    // The mode is copied from the socket now, so it is set by the time GameStart runs.
    if (m_Controllers && m_Controllers->current())
        m_Controllers->current()->GameMode = m_GameSocket.GameMode;
    // The current controller is looked up again when the pause is over, as it may have changed or
    // gone by then.
    Delay(kAfterCover, [this] {
        if (m_Controllers && m_Controllers->current())
            m_Controllers->current()->GameStart();
    });
    // The payment side counts the continue limit, asks for the assist gauge and shows the
    // ticket pop-up.
    m_Payment->OnPlayBegins();
    // The stored 1 makes this report happen on the first ticket play only; point plays leave it
    // untouched.
    if (m_Payment->IsUseTicket() && Preferences::GetInt(DF::PREFS_KEY_FIRST_TICKET_PLAY) == 0) {
        ReproUtil::SendEvent(ReproUtil::Repro_Event::PLAY_COMPLETE_FIRST_TICKET_USE);
        Preferences::SetInt(DF::PREFS_KEY_FIRST_TICKET_PLAY, 1);
        Preferences::Save();
    }
    ReproUtil::SendEvent(ReproUtil::Repro_Event::PLAY_COMPLETE_GAMESTART);
    SoundManager::Instance()->PlaySeByName(DfSound::DF_SE_COIN);
}

// The reports read IsUseTicket, so they must come before OnPlayWon, which removes the ticket mark.
void SceneGame::EndWonPlay()
{
    ReproUtil::SendEvent(ReproUtil::Repro_Event::PLAY_COMPLETE_GAMEEND);
    ReproUtil::SendEvent(ReproUtil::Repro_Event::PLAY_COMPLETE_GAMESUCCESS);
    ReproUtil::SendEvent(m_Payment->IsUseTicket() ? ReproUtil::Repro_Event::PLAY_COMPLETE_GAMESUCCESS_TICKET
                                                  : ReproUtil::Repro_Event::PLAY_COMPLETE_GAMESUCCESS_POINT);
    SoundManager::Instance()->PlaySeByName(DfSound::DF_SE_FANFARE);
    // Assistance ends with the win; the ticket mark goes.
    m_Payment->OnPlayWon();
}

// Accepts a single id or a list, with entries as numbers or strings. For user 42 and the app name
// crane, the entries 42, "42" and "42_crane" match, while "42_other" does not.
bool SceneGame::IsVipIn(const QJsonObject &status, int userId, const QString &appName)
{
    const QJsonValue ids = status.value(QStringLiteral("vip_user_id"));
    // A single value is wrapped into a list of one. A missing key yields an entry that is neither
    // number nor string, so the loop skips it and the answer is false.
    const QJsonArray list = ids.isArray() ? ids.toArray() : QJsonArray{ids};
    for (const auto &v : list) {
        QString entry;
        // Goes through qint64 because printing a large double directly would give exponent
        // notation, which toInt cannot read.
        if (v.isDouble())
            entry = QString::number(qint64(v.toDouble()));
        else if (v.isString())
            entry = v.toString();
        else
            continue;
        bool numeric = false;
        const int id = entry.toInt(&numeric);
        // A purely numeric entry is compared as a number, so "042" matches 42 too. Anything else
        // must equal the user id, an underscore and the app name exactly.
        if (numeric ? id == userId : entry == QString::number(userId) + QLatin1Char('_') + appName)
            return true;
    }
    return false;
}

// Reduces the message to three flags: whether the booth is in VIP use, whether this user is among
// its VIPs, and whether it is assisted. Missing keys count as false.
void SceneGame::OnVipState(const QJsonObject &status)
{
    Dispatch(BoothSession::Event::Vip(status.value(QStringLiteral("vip_booth_status")).toBool(),
                                      IsVipIn(status, m_UserId, text("app_name")),
                                      status.value(QStringLiteral("assist_booth_status")).toBool()));
}

// Read from the session's facts, while AssistShown reads the API answer directly and is false
// until that has arrived.
bool SceneGame::TicketShown() const
{
    return m_Session.visit().booth.ticketPlay;
}

bool SceneGame::AssistShown() const
{
    return m_BoothResult && m_BoothResult->BoothData().is_assist_booth;
}

// Single place that brings selection, fault flag and stream into line. It is called after each
// change to the selection or the faulty set, and when pictures start.
void SceneGame::ApplyCameraFaultRule()
{
    // The controller's choice wins when it has one, meaning a type above 0; otherwise the last
    // remembered camera stands.
    const int selected = m_CameraController && m_CameraController->currentCameraType() > 0 ? m_CameraController->currentCameraType()
                                                                                          : m_selectedCamera;
    m_selectedCamera = selected;
    m_IsCameraError = m_faultyCameras.count(selected) > 0;
    // A faulty camera is not requested, so the stream stays on the one before. With camera 2
    // selected and faulty nothing is sent; when 2 recovers, this runs again and asks for it.
    // Repeated requests for the current camera are dropped by ChangeCamera.
    if (!m_IsCameraError && m_GameStreaming)
        m_GameStreaming->ChangeCamera(selected);
    Q_EMIT cameraChanged();
}

void SceneGame::onCameraSelected(int cameraNo)
{
    if (cameraNo < 1 || cameraNo > 3)
        return;
    m_selectedCamera = cameraNo;
    ApplyCameraFaultRule();
}

void SceneGame::RestartIdleTimer()
{
    if (m_KickoutTimer)
        m_KickoutTimer->RestartTimer();
}

void SceneGame::onPlayButton()
{
    if (SceneManager::Instance()->IsTransition())
        return;
    Dispatch(BoothSession::Event::Of(BoothSession::Event::Kind::PlayPressed));
}

void SceneGame::ShowMessage(const QString &caption, const QString &message, const QString &button)
{
    // The name makes messages share one dialog, so a new message replaces the text of the last.
    auto *dialog = DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>(QStringLiteral("GameMessage"));
    if (!dialog)
        return;
    dialog->Initialize(caption, message, button, true);
    dialog->ShowDialog(false);
}

// Three ways out: the system's back button only shows a hint, a running play asks for
// confirmation, and otherwise the booth is left at once. Nothing happens during a transition or
// while back is blocked.
void SceneGame::OnPrevButtonClicked(bool isCalledByAndroidBackButton)
{
    if (SceneManager::Instance()->IsTransition() || m_IsWaitBack)
        return;
    if (isCalledByAndroidBackButton) {
        ShowMessage(QString(), text("alert_game_back_button"), text("ok"));
        return;
    }
    if (m_Session.playRuns()) {
        auto *dialog = DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>(QStringLiteral("GameLeaveWhilePlaying"));
        if (!dialog)
            return;
        dialog->OkCancelInitialize(text("alert_game_back_button_nowplaying_caption"), text("alert_game_back_button_nowplaying"),
                                   text("alert_game_back_button_nowplaying_ok"), text("alert_game_back_button_nowplaying_cancel"));
        // The dialog can outlive the screen, so the answer is ignored once the screen is gone.
        QPointer<SceneGame> self(this);
        dialog->ShowDialog(false, [self](bool ok) {
            if (!self || !ok)
                return;
            // The event has to end playRuns(), because the call below goes through the same checks
            // again and would otherwise ask once more.
            self->Dispatch(BoothSession::Event::Of(BoothSession::Event::Kind::LeaveConfirmed));
            SoundManager::Instance()->StopAll();
            self->OnPrevButtonClicked(false);
        });
        return;
    }
    LeaveBooth();
}

// Closes both connections for good. The clip is cleared last, when the closed stream can add no
// more to it.
void SceneGame::DisconnectAll()
{
    m_GameSocket.Disconnect();
    if (m_GameStreaming) {
        m_GameStreaming->Disconnect();
        m_GameStreaming->Clip()->clear(); // nothing of the visit is kept once the booth is left
    }
}

// Saving is offered only between the end of a play and the next state, and only if the ring really
// holds a clip.
bool SceneGame::ClipSaveShown() const
{
    const auto state = m_Session.state();
    return (state == BoothSession::State::Won || state == BoothSession::State::Lost) && m_GameStreaming
        && m_GameStreaming->Clip()->hasClip();
}

void SceneGame::onSaveClip()
{
    // Tested again here, because the state may have changed between the button being shown and
    // pressed.
    if (ClipSaveShown())
        m_ClipSaver->Save(m_GameStreaming->Clip(), BoothLabel(), PrizeTitle());
}

void SceneGame::onReenterButton()
{
    if (SceneManager::Instance()->IsTransition())
        return;
    Dispatch(BoothSession::Event::Of(BoothSession::Event::Kind::Reenter));
}

// Enters the same booth anew by going back to the catalogue and from there into this scene again,
// so the whole of OnInitializeAsync runs with fresh connections.
void SceneGame::EnterAgain()
{
    SceneManager *sm = SceneManager::Instance();
    // Taken before leaving, while this visit's choice is still at hand.
    const PrizesResultData prize = m_PrizeData.value_or(SelectPrizeData::Instance().PrizeData);
    LeaveBooth();
    const std::function<bool()> onCatalogue = [sm] {
        return !sm->IsTransition() && sm->CurrentScene() && sm->CurrentScene()->Name() == QStringLiteral("ScenePrizeList");
    };
    // On the scene manager: this screen's own routines stop when it is left.
    sm->Routines().start([](std::function<bool()> ready, PrizesResultData chosen) -> Routine<> {
        // Gives up after 30 seconds if the catalogue has not become the settled current scene, for
        // example because the user went elsewhere. The user then simply stays there.
        if (!co_await waitUntil(ready, 30))
            co_return;
        SceneManager *manager = SceneManager::Instance();
        // OnInitializeAsync reads the booth from this shared place, and the catalogue may have
        // changed it in between.
        SelectPrizeData::Instance().PrizeData = chosen;
        SoundManager::Instance()->StopAll();
        if (IBusyIndicator *indicator = manager->Indicator())
            indicator->Show(false);
        manager->Transition(QStringLiteral("SceneGame"));
    }(onCatalogue, prize));
}

// Explains the price the balance cannot cover and offers the way to charge. Button 0 is charge,
// button 1 just closes.
void SceneGame::ShowPointShortage()
{
    auto *dialog = DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>(QStringLiteral("GamePointShortage"));
    if (!dialog)
        return;
    QString message = text("play_point_shortage_text");
    message.replace(QStringLiteral("{0}"), PriceText());
    dialog->Initialize(text("booth_keep_after_dialog_description_confirm_title"), message,
                       QList<MultiButtonDialogElement>{MultiButtonDialogElement::Create(text("charge_button_text"), DF::BaseColor),
                                                       MultiButtonDialogElement::Create(text("dialog_close"))});
    // The callback is stored in the dialog itself, so it refers back to it weakly.
    QPointer<MultiButtonDialog> d(dialog);
    dialog->OnSelectButton = [d](int index) {
        if (d)
            d->CloseDialog(index == 0);
        // The charge button's way: the charge dialog, or the card charge page without one.
        if (index == 0)
            TokenCheck::Instance()->CheckTokenBeforeAction([] { Footer::ShowChargeWays(); });
    };
    dialog->ShowDialog(true);
}

// Called on each frame, but works only on frames 1, 31, 61 and so on, which at 60 frames a second
// is every half second. Switching the overlay off clears the text once and then costs nothing
// more.
void SceneGame::UpdateLatencyText()
{
    if (!LatencyOverlay::instance()->enabled()) {
        if (!m_latencyText.isEmpty()) {
            m_latencyText.clear();
            Q_EMIT latencyChanged();
        }
        return;
    }
    // Twice a second is enough to read.
    if (++m_latencyFrame % 30 != 1)
        return;
    const QString none = QStringLiteral("-");
    QString age = none, decode = none, dropped = none;
    // Age of the picture on show in whole milliseconds: a difference of 85,400,000 ns gives 85.
    // Both values come from the video clock.
    if (m_Video && m_Video->shownArrivalNs() > 0)
        age = QString::number((videoClockNs() - m_Video->shownArrivalNs()) / 1000000);
    if (H264Decoader *decoder = m_GameStreaming ? m_GameStreaming->Decoder() : nullptr) {
        if (VideoDecoderPlugin *plugin = decoder->Plugin()) {
            const VideoDecoderStats stats = plugin->stats();
            // Over the last half second; the visit's mean when no picture came meanwhile.
            const uint64_t frames = stats.framesDecoded - m_lastDecoded;
            // Mean over the frames since the last update: 15 frames in 60,000,000 ns give 4.0 ms.
            if (frames > 0)
                decode = QString::number(double(stats.decodeNanos - m_lastDecodeNanos) / 1e6 / double(frames), 'f', 1);
            else if (stats.framesDecoded > 0)
                decode = QString::number(stats.meanDecodeMs(), 'f', 1);
            // Remembered as the base of the next interval, so these must be set after the
            // difference has been taken.
            m_lastDecoded = stats.framesDecoded;
            m_lastDecodeNanos = stats.decodeNanos;
            dropped = QString::number(stats.framesDropped);
        }
    }
    // A negative value means that no round trip has been measured yet, and a dash is shown.
    const double rtt = m_GameSocket.LastButtonRoundTripMs;
    const QString trip = rtt < 0 ? none : QString::number(rtt, 'f', 0);
    QString line = text("latency_overlay_text");
    line.replace(QStringLiteral("{0}"), age).replace(QStringLiteral("{1}"), decode).replace(QStringLiteral("{2}"), trip).replace(QStringLiteral("{3}"), dropped);
    if (line != m_latencyText) {
        m_latencyText = line;
        Q_EMIT latencyChanged();
    }
}

// The one way out, shared by back, idle timeout and re-entry. The session hears of leaving before
// the connections close, so a disconnect caused here meets a session that has already left.
void SceneGame::LeaveBooth()
{
    if (auto *visible = DialogManager::Instance()->VisibleDialog())
        visible->CloseDialog(false);
    // Stopped before the session is told, so a pending cover timer cannot dispatch an event into a
    // finished visit.
    m_delays.stopAll();
    m_Payment->Stop();
    Dispatch(BoothSession::Event::Of(BoothSession::Event::Kind::Leave));
    DisconnectAll();
    SoundManager::Instance()->StopAll();
    // The value -1 stands for no booth, the counterpart of the ids stored on entry.
    Preferences::SetInt(DF::PREFS_KEY_BOOTH_ID, -1);
    Preferences::SetInt(DF::PREFS_KEY_PRIZE_ID, -1);
    Preferences::SetString(DF::PREFS_KEY_BOOTH_BRANCH, QString());
    Preferences::Save();
    PurchaseWindowHooks::Instance().Remove(this);
    if (m_KickoutTimer)
        m_KickoutTimer->StopTimer();
    // Comes last, when the visit is already closed and saved as left.
    SceneManager::Instance()->ReturnToPrevScene();
}

// At this point the scene manager still names the scene being left as current, which is how a
// return from the web page is recognised.
void SceneGame::DoVisible()
{
    SceneBase::DoVisible();
    if (OnlyWatching())
        RestartIdleTimer();
    UpdateLandscape();
    // Back from a web page (points bought by card) while the booth is kept: the keep dialog
    // comes back once the transition is over.
    SceneBase *leaving = SceneManager::Instance()->CurrentScene();
    if (leaving && leaving != this && leaving->Name() == QStringLiteral("SceneCustomWebView") && IsKeeping())
        m_IsKeepWebView = true;
}

// Finishes what DoVisible noted: the keep dialog is shown again only now, so it does not appear in
// the middle of the transition.
void SceneGame::OnTransitionCompleted()
{
    // No screen report here: the play screen reports itself when the store window closes.
    if (!m_IsKeepWebView)
        return;
    // Cleared before the tests below, so that one return from the web page brings the dialog back
    // at most once.
    m_IsKeepWebView = false;
    BoothKeepDialog *dialog = PlayPayment::keepDialog();
    // The answer may have been given or become pointless in the meantime; then there is nothing to
    // resume.
    if (!dialog || !dialog->IsWaitingForAnswer())
        return;
    dialog->IsVisibleView(true);
    if (dialog->IsPauseDialog())
        dialog->ResumeDialog();
}

// The countdown must not run while another scene covers this one; DoVisible restarts it on return
// if the user is only watching.
void SceneGame::OnVisibledNextScene()
{
    if (m_KickoutTimer)
        m_KickoutTimer->StopTimer();
    SceneBase *next = SceneManager::Instance()->NextScene();
    const QString name = next ? next->Name() : QString();
    // Over a web page the booth stays open; the login screen means the session is over.
    if (name == QStringLiteral("SceneLogin"))
        m_GameSocket.Disconnect();
    SceneBase::OnVisibledNextScene();
}

// The report goes out only on the change from portrait to landscape, so turning from one landscape
// side to the other is not counted again.
void SceneGame::OnOrientationChanged(DeviceOrientation orientation)
{
    SceneBase::OnOrientationChanged(orientation);
    const bool was = m_landscape;
    UpdateLandscape();
    if (m_landscape && !was)
        ReproUtil::SendEvent(ReproUtil::Repro_Event::PLAY_SHOW_GAME_LANDSCAPE);
}

void SceneGame::UpdateLandscape()
{
    // The layout follows the item's real size and not the device's report. A square counts as
    // landscape, and a width of 0, before the first layout, as portrait.
    const bool landscape = width() >= height() && width() > 0;
    if (landscape != m_landscape) {
        m_landscape = landscape;
        if (m_GameOrientation)
            m_GameOrientation->UpdateLayout(landscape);
        Q_EMIT layoutChanged();
    }
}

// Booth 12 with branch 3 puts 12-3 into the label, without a branch just 12. Before the booth has
// answered, the chosen entry's id is used alone.
QString SceneGame::BoothLabel() const
{
    if (!m_BoothResult)
        return m_PrizeData ? text("st").replace(QStringLiteral("{0}"), QString::number(m_PrizeData->booth_id)) : QString();
    const BoothResultData b = m_BoothResult->BoothData();
    QString id = QString::number(b.booth_id);
    if (!b.branch_num.isEmpty())
        id += QLatin1Char('-') + b.branch_num;
    return text("st").replace(QStringLiteral("{0}"), id);
}

QString SceneGame::PrizeTitle() const
{
    QString name = m_BoothResult ? m_BoothResult->BoothData().prize_name : (m_PrizeData ? m_PrizeData->prize_name : QString());
    // Line breaks are removed without a space in their place, so the title stays on one line.
    return name.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}

QString SceneGame::MachineName() const
{
    return m_BoothResult ? m_BoothResult->BoothData().machine_name : QString();
}

QString SceneGame::PriceText() const
{
    // Empty until the booth has answered; ShowPointShortage puts the same text into its message.
    return m_BoothResult ? QString::number(m_BoothResult->BoothData().play_point) + text("icp") : QString();
}

int SceneGame::TicketPrice() const
{
    return m_BoothResult ? m_BoothResult->BoothData().play_ticket : 0;
}

QString SceneGame::PrizeImage() const
{
    return m_BoothResult ? m_BoothResult->BoothData().prize_image_path : QString();
}
