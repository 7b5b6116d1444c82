#pragma once
// How the next play on a booth is paid, and what happens after a lost one: the payment check
// of every paid start, the continue offer, the booth keep while points are bought, and staff
// assistance. The play screen owns one, feeds it the socket's answers and its own events, and
// draws what the hooks below tell it.
//
// Hook points for the play screen:
//   Setup(socket, booth, boothId, userId, prizeId) once the booth record arrived;
//   Install(socket) puts OnBoothKeep, OnContinueTimeEvent, OnBoothKeepTimeEvent,
//     OnAssistRatioEvent and OnGameAssist on the socket (a screen that sets these itself
//     forwards them to the On… routines here);
//   PressPlay() after the play button's own work (back blocked, idle timer stopped, Wait);
//   OnPlayBegins() when `starting` is true (then IsUseTicket() says whether the pop-up runs);
//   OnPlayWon() / OnPlayLost() at the end of a play (lost: close the prize and charge dialogs
//     first);
//   OnStoreWindowVisible() / OnStoreWindowClosed() from the purchase window hooks;
//   Stop() when the screen is left.
#include "api/records/BoothRecords.h"
#include "frame/Routine.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class GameSocket;
class AssistButton;
class BoothKeepDialog;
class ContinueDialog;
class UseTicketPopUp;

class PlayPayment : public QObject
{
    Q_OBJECT
public:
    // What a start sends; by default the socket's operations. Empty ticket lists send none.
    struct Wire {
        std::function<void(const QList<int> &)> reserve;
        std::function<void(const QList<int> &)> continuePlay;
        std::function<void(const QList<int> &)> keepReserve;
        std::function<void()> continueCancel;
        std::function<void()> keep;
        std::function<void()> keepCancel;
        std::function<void()> assist;
        std::function<void()> askAssistRatio;
        static Wire Of(GameSocket *socket);
    };
    enum class RunEnd { ContinueCancel, KeepCancel };

    explicit PlayPayment(QObject *parent = nullptr);
    ~PlayPayment() override;

    void Setup(GameSocket *socket, const BoothResultData &booth, int boothId, int userId, int prizeId);
    void SetWire(Wire wire) { m_wire = std::move(wire); }
    void Install(GameSocket &socket);
    void SetAssistButton(AssistButton *button);
    void SetTicketPopUp(UseTicketPopUp *popUp);
    // Ends every flow of this booth visit; the dialogs they wait on close without answering.
    void Stop();
    // The assist button at rest: NowAssist while assisted, else Wait; only on assist booths,
    // and only when it differs unless forced.
    void ApplyAssistRestState(bool force = false);

    // Play button pressed: the payment check (ticket booths), the reserve (point booths) or
    // nothing. True when something started.
    bool PressPlay();
    void OnPlayBegins();
    void OnPlayWon();
    // Starts the continue-or-keep check when the continue limit allows; else ends the run.
    // True when the check started.
    bool OnPlayLost();

    void OnBoothKeep(bool granted);
    void OnContinueTime(float ms) { m_continueTime = ms / 1000.0; }
    void OnBoothKeepTime(float ms) { m_boothKeepTime = ms / 1000.0; }
    void OnAssistRatio(const QJsonObject &data);
    void OnGameAssist(bool result);
    void OnStoreWindowVisible();
    void OnStoreWindowClosed();

    Routine<> DoCheckPlayPayment(bool isContinue);
    Routine<> DoCheckBoothKeep();

    // Hooks for the screen; each optional.
    // A new play was not paid: play button Play and the idle timer again.
    std::function<void()> OnNewPlayCancelled;
    // The lost run is over (the server was told): LOSE cover, Play 1.5 s later, idle timer,
    // and, unless keepAssistState, the assist rest state.
    std::function<void(bool keepAssistState)> OnLostRunOver;
    // The booth is kept: idle timer reset, play button NowPlay.
    std::function<void()> OnKeepGranted;
    // A new play's reserve went out after the payment check.
    std::function<void()> OnReserveSent;
    // The continue (or the play on the kept booth) was accepted and is being paid.
    std::function<void()> OnContinueAccepted;
    // Opens the point charge dialog for the kept booth; `closed(false)` when it closed without
    // going on to buy (the keep dialog then comes back). Unset: the keep dialog comes back.
    std::function<void(std::function<void(bool wentOnToBuy)> closed)> OpenKeepCharge;
    // Runs the action once the session token was accepted. Unset: the app's token check.
    std::function<void(std::function<void()> action)> CheckToken;

    // Screen state this logic shares.
    bool m_isEnablePoint = false;
    bool m_isEnableTicket = false;
    bool m_isUseTicket = false;
    bool isForceTicketUse = false;
    bool m_IsReserve = false;
    bool m_IsPlay = false;
    bool m_IsKeep = false;
    bool m_IsKeepConfirm = false;
    bool m_IsAssistBooth = false;
    bool m_IsAssistUser = false;
    bool m_IsStoreWindowOpen = false;
    int m_LimitCount = 0;
    int m_RemainingCount = 0;
    double m_continueTime = 20.0;
    double m_boothKeepTime = 180.0;
    double m_dialogReminingTime = 0.0;

    bool IsUseTicket() const { return m_isUseTicket; }
    // The price text of the keep dialog: the play's points and the unit.
    QString PriceText() const;
    RoutineOwner &Routines() { return m_routines; }

    static ContinueDialog *continueDialog();
    static BoothKeepDialog *keepDialog();
    // The same, remembered so Stop can take them down.
    ContinueDialog *openContinueDialog();
    BoothKeepDialog *openKeepDialog();

private:
    Routine<> KeepWindow();
    Routine<> AssistLater(bool result);
    Routine<> AskAssist();
    // Whether the user can pay the next play; sets isForceTicketUse when only tickets do.
    bool CanPay(const CheckPlayPointTicketResult &r);
    void EndLostRun(RunEnd how, bool keepAssistState = false);
    void OpenChargeForKeep();
    void SendStart(bool isContinue, const QList<int> &tickets);

    Wire m_wire;
    BoothResultData m_booth;
    int m_boothId = 0;
    int m_userId = 0;
    int m_prizeId = 0;
    QPointer<AssistButton> m_assist;
    QPointer<UseTicketPopUp> m_popUp;
    QPointer<ContinueDialog> m_continueDialog;
    QPointer<BoothKeepDialog> m_keepDialog;
    RoutineOwner m_routines;
    RoutineRef m_newPlayCheck;
    RoutineOwner m_keepRoutine;
    RoutineOwner m_assistRoutines;
};
