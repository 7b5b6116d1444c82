#pragma once
// Base of the crane control sets. A set turns touches into move / stop events for the play
// screen to send, and the server's echoes into the buttons' looks, sounds and enabling; it
// also switches the camera at the fixed points of a play. Nothing moves on a touch alone.
#include "frame/Routine.h"
#include "play/CameraController.h"
#include "play/controls/CraneButton.h"
#include "play/controls/CraneGameType.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class CraneController : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A control set is one of NormalController, TripleController, LeverController, SweetLandController.")
    Q_PROPERTY(bool controlActive READ controlActive NOTIFY controlActiveChanged)
    Q_PROPERTY(int currentPressedButtonIndex READ currentPressedButtonIndex NOTIFY currentPressedButtonIndexChanged)
    // Seconds left of the play as the booth last sent them ("time" echoes); empty while none came.
    Q_PROPERTY(QString countdownText READ countdownText NOTIFY countdownTextChanged)
public:
    explicit CraneController(QQuickItem *parent = nullptr);

    // A button went down / up; the token is the button id (a number, or "catch").
    std::function<void(const QJsonValue &)> OnMoveEvent;
    std::function<void(const QJsonValue &)> OnStopEvent;
    QString GameMode;   // play mode (SweetLand), set at play start
    QString SideButton; // the booth record's side_button
    CraneGameType GameType = CraneGameType::None;

    virtual void Initialize(CameraController *cameraController);
    virtual void GameStart() {}
    // One play echo: "move", "stop", "time" or "move_timeout".
    virtual void ReceiveEventData(const QJsonObject &json) { Q_UNUSED(json); }
    // Every button released (sounds keep playing), disabled and its marks cleared.
    void ResetButtons();

    // The desktop's keys hold the crane like a finger: a key going down is a touch down at the
    // key's point on its button, going up the touch up, through the same touch path. Arrows steer
    // (the button whose symbol points that way), Space and Enter press the focused button or else
    // the one that waits for a press. Auto-repeats change nothing. True when the key is the set's.
    bool KeyDown(int key, bool autoRepeat);
    bool KeyUp(int key, bool autoRepeat);
    void SetGameType(CraneGameType type) { GameType = type; }

    int CurrentPressedButtonIndex = -1;
    CraneButton *CurrentPressedButton() const;
    // Button id n is entry n-1.
    QList<QPointer<CraneButton>> m_CraneButtons;
    QPointer<CameraController> m_CameraController;

    // The chosen set is shown and takes touches; the others do neither.
    void SetControlActive(bool active);
    bool controlActive() const { return m_controlActive; }
    int currentPressedButtonIndex() const { return CurrentPressedButtonIndex; }
    QString countdownText() const { return m_CountdownText; }

    // Delay between one step's stop and the next button's enabling, and of the camera switch.
    static constexpr double NextButtonDelay = 0.6;
    static constexpr double CameraDelay = 1.5;

Q_SIGNALS:
    void controlActiveChanged();
    void currentPressedButtonIndexChanged();
    void buttonsChanged();
    void countdownTextChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    // Where a key holds: the button and the point on it, in fractions of its size.
    struct KeyPoint {
        CraneButton *button = nullptr;
        QPointF at{0.5, 0.5};
    };
    virtual std::optional<KeyPoint> KeyTarget(int key) const;
    // The button that has the keyboard focus, if it is one of this set's.
    CraneButton *FocusedButton() const;

    void SetCurrentIndex(int index);
    void SendMove(const QJsonValue &button);
    void SendStop(const QJsonValue &button);
    void SelectCamera(CameraController::CameraType type);
    void SelectCameraLater(CameraController::CameraType type, double seconds = CameraDelay);
    static void PlaySe(const QString &name);
    // The button with id n (1-based), or null.
    CraneButton *ButtonOf(int id) const;
    static QString Event(const QJsonObject &json);
    static bool Result(const QJsonObject &json);
    // The countdown text for `seconds` left.
    static QString CountdownText(int seconds);
    void setCountdown(int seconds);
    // No time shown (the sets whose countdown appears only while the booth sends it).
    void clearCountdown();
    // A "time" echo: the countdown follows it. True when `json` was one.
    bool TakeTimeEcho(const QJsonObject &json);

    // Buttons 1..n of m_CraneButtons report to ButtonDown / ButtonUp and play `moveSe` while moving.
    void BindNumberedButtons(const QString &moveSe);
    virtual void ButtonDown(int id) { Q_UNUSED(id); }
    virtual void ButtonUp(int id) { Q_UNUSED(id); }
    void SetButtonSlot(QPointer<CraneButton> &slot, CraneButton *b);
    // For the sets whose steps move while held: the finger left; stop once the move is confirmed.
    void HoldReleased(int id);
    // A "move" echo: the button's state and looks; a finger that already left stops now. Null for
    // an unknown button.
    CraneButton *TakeMoveEcho(const QJsonObject &json, bool result);
    // A "stop" / "move_timeout" echo releases the moving button; it is returned only when the step
    // really ended (a refused stop keeps the step).
    CraneButton *TakeStopEcho(const QString &event, bool result);

    RoutineOwner m_routines;
    // The sets without a countdown of their own in the design show one only during a play.
    bool m_CountdownOnlyInPlay = false;

private:
    QPointF pointOn(const KeyPoint &p) const;
    bool m_controlActive = true;
    // The keys down, in order, and the button they hold.
    QList<int> m_keysDown;
    QPointer<CraneButton> m_keyButton;
    QString m_CountdownText;
};
