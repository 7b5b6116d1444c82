/*
 * Declares the scene that ties the layout's items to one visit to a booth. The layout hands over
 * its items through the MEMBER properties and reads texts, counts and flags back through read-only
 * ones, which refresh on four change signals. What the play button shows and whether a play or a
 * wait runs is asked of the visit object each time, so the scene keeps no second copy of that
 * state. Events enter the visit through Dispatch, and Apply carries out the effects its
 * transitions ask for.
 */
#pragma once
// The screen of one booth: its live video, the queue and audience, the price, the play button,
// the crane controls, the camera switch, the assist button and the covers. It owns the booth's
// play channel and video for the visit and closes both when the user leaves.
#include "api/records/BoothRecords.h"
#include "api/records/CatalogueRecords.h"
#include "frame/SceneBase.h"
#include "play/BoothSession.h"
#include "play/GameSocket.h"
#include "play/controls/CraneControllers.h"
#include "play/payment/Assist.h"
#include "play/payment/UseTicketPopUp.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>

// Forward declarations are enough here because the header only holds pointers to these types; code
// that calls into them needs their own headers.
class CameraController;
class PlayPayment;
class CountDownTimer;
class CoverImage;
class GameOrientation;
class GameStreaming;
class VideoFrameItem;

class SceneGame : public SceneBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(VideoFrameItem *m_Video MEMBER m_Video)
    Q_PROPERTY(CoverImage *m_Cover MEMBER m_Cover)
    Q_PROPERTY(CameraController *m_CameraController MEMBER m_CameraController)
    Q_PROPERTY(GameOrientation *m_GameOrientation MEMBER m_GameOrientation)
    Q_PROPERTY(CraneControllers *m_Controllers MEMBER m_Controllers)
    Q_PROPERTY(AssistButton *m_AssistButton MEMBER m_AssistButton)
    Q_PROPERTY(UseTicketPopUp *m_TicketPopUp MEMBER m_TicketPopUp)
    // The visit: what the play button shows and does, which controls stand.
    Q_PROPERTY(BoothSession *session READ Session CONSTANT)
    Q_PROPERTY(QString boothLabel READ BoothLabel NOTIFY boothChanged)
    Q_PROPERTY(QString prizeTitle READ PrizeTitle NOTIFY boothChanged)
    Q_PROPERTY(QString machineName READ MachineName NOTIFY boothChanged)
    Q_PROPERTY(QString priceText READ PriceText NOTIFY boothChanged)
    Q_PROPERTY(int ticketPrice READ TicketPrice NOTIFY boothChanged)
    Q_PROPERTY(bool ticketShown READ TicketShown NOTIFY boothChanged)
    Q_PROPERTY(QString prizeImage READ PrizeImage NOTIFY boothChanged)
    Q_PROPERTY(int entries READ Entries NOTIFY countsChanged)
    Q_PROPERTY(int audience READ Audience NOTIFY countsChanged)
    Q_PROPERTY(int points READ Points NOTIFY countsChanged)
    Q_PROPERTY(bool cameraError READ CameraErrorShown NOTIFY cameraChanged)
    Q_PROPERTY(bool assistShown READ AssistShown NOTIFY boothChanged)
    Q_PROPERTY(bool landscape READ Landscape NOTIFY layoutChanged)
public:
    using PlayButtonState = BoothSession::Button;

    explicit SceneGame(QQuickItem *parent = nullptr);
    ~SceneGame() override;

    int BoothId() const;
    // Empty while no booth result is stored, so test it before dereferencing. The reference is to
    // the member itself, so it follows later changes and must not outlive the scene.
    const std::optional<BoothResult> &Booth() const { return m_BoothResult; }
    GameSocket &Socket() { return m_GameSocket; }
    GameStreaming *Streaming() const;
    CountDownTimer *KickoutTimer() const;
    // Points at a member, so the address stays the same for the scene's whole life. That is why
    // the property can be CONSTANT while the visit's contents change.
    BoothSession *Session() { return &m_Session; }
    PlayButtonState CurrentPlayButtonState() const { return m_Session.button(); }
    bool IsPlay() const { return m_Session.playRuns(); }
    bool IsReserve() const { return m_Session.waits(); }
    // True for every machine state but Open, sold out included: with SoldOut both this and
    // IsSoldOut are true. Test IsSoldOut first where the two need different handling.
    bool IsMainte() const { return m_Session.visit().machine != BoothSession::Machine::Open; }
    bool IsSoldOut() const { return m_Session.visit().machine == BoothSession::Machine::SoldOut; }
    bool IsVipUser() const { return m_Session.visit().vipUser; }
    int RemainingCount() const;

    // Null until a payment object has been set.
    PlayPayment *Payment() const { return m_Payment; }
    CraneControllers *Controllers() const;

    // Text forms shown by the layout.
    QString BoothLabel() const;
    QString PrizeTitle() const;
    QString MachineName() const;
    QString PriceText() const;
    int TicketPrice() const;
    bool TicketShown() const;
    QString PrizeImage() const;
    int Entries() const { return m_entries; }
    int Audience() const { return m_audience; }
    int Points() const { return m_points; }
    bool VipOnly() const { return m_Session.vipOnly(); }
    bool CameraErrorShown() const { return m_IsCameraError; }
    bool AssistShown() const;
    bool Landscape() const { return m_landscape; }

    // Is this user the booth's VIP in a changed_status answer?
    static bool IsVipIn(const QJsonObject &status, int userId, const QString &appName);

public Q_SLOTS:
    void onPlayButton();
    void onCameraSelected(int cameraNo);
    // The prize picture: the prize dialog with this booth's prize.
    void onPrizeButton();

Q_SIGNALS:
    // Notifies all the booth texts, the ticket price and the ticket and assist flags together, so
    // one emission after the booth data changes makes bindings read them all again.
    void boothChanged();
    // Shared by entries, audience and points; after changing several of them a single emission is
    // enough.
    void countsChanged();
    void cameraChanged();
    void layoutChanged();

protected:
    Routine<> OnInitializeAsync() override;
    void DoVisible() override;
    void OnVisibledNextScene() override;
    void OnOrientationChanged(DeviceOrientation orientation) override;
    void OnPrevButtonClicked(bool isCalledByAndroidBackButton) override;
    void OnTransitionCompleted() override;
    void OnCreated() override;

private:
    void ResetFlags();
    void InstallSocketCallbacks();
    // Carries out what the visit's transition asked for.
    void Apply(const BoothSession::Effect &effect);
    // The scene's one-line way into the visit's state machine; the resulting work belongs in
    // Apply, not at the call site.
    void Dispatch(const BoothSession::Event &event) { m_Session.Dispatch(event); }
    void ApplyCameraFaultRule();
    void BeginPlay();
    void EndWonPlay();
    void OnVipState(const QJsonObject &status);
    void RestartIdleTimer();
    void LeaveBooth();
    void DisconnectAll();
    void ShowMessage(const QString &caption, const QString &text, const QString &button);
    void Delay(double seconds, std::function<void()> action);
    void UpdateLandscape();
    // The purchase window opened over the screen / closed again.
    void OnStoreWindowVisible();
    void OnStoreWindowClosed();
    bool IsKeeping() const;
    // Neither a play, a wait nor a kept booth holds the idle timer.
    bool OnlyWatching() const;
    // Returns a plain record, not an optional, so the caller gets one even while m_PrizeData is
    // empty.
    PrizesResultData PrizeForDialog() const;

    std::optional<PrizesResultData> m_PrizeData;
    std::optional<BoothResult> m_BoothResult;
    // -1 until a user id is stored.
    int m_UserId = -1;
    BoothSession m_Session;
    bool m_IsKeepWebView = false;
    double m_WaitBackTime = 0.6;
    bool m_IsWaitBack = false;
    bool m_IsCameraError = false;
    // A set, so a camera reported faulty twice is still held once.
    std::set<int> m_faultyCameras;
    // The starting selection is camera 1, not 0.
    int m_selectedCamera = 1;
    int m_entries = 0;
    int m_audience = 0;
    int m_points = 0;
    bool m_landscape = false;

    GameSocket m_GameSocket;
    // QPointers turn null by themselves when their object is destroyed, which matters because the
    // layout's items can go before the scene does. Check them before use.
    QPointer<GameStreaming> m_GameStreaming;
    QPointer<CountDownTimer> m_KickoutTimer;
    QPointer<VideoFrameItem> m_Video;
    QPointer<CoverImage> m_Cover;
    QPointer<CameraController> m_CameraController;
    QPointer<GameOrientation> m_GameOrientation;
    QPointer<CraneControllers> m_Controllers;
    QPointer<AssistButton> m_AssistButton;
    QPointer<UseTicketPopUp> m_TicketPopUp;
    // Unlike the QPointers above, this plain pointer does not clear itself when its object is
    // deleted.
    PlayPayment *m_Payment = nullptr;
    // Declared last and therefore destroyed first, while the socket, the visit and the item
    // pointers still exist.
    RoutineOwner m_delays;
};
