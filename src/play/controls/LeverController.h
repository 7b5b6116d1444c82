#pragma once
// A free lever and a drop button (TripleCatcher, TwinGemini). The lever is held like a
// joystick: each new direction stops the old one and moves the new one.
#include "play/controls/CraneController.h"

// The lever's pressed look for one direction.
struct EventIdAndSprite {
    int EventId = 0;
    QString PressSprite;
};

class LeverController : public CraneController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CraneButton *armMove READ armMove WRITE setArmMove NOTIFY buttonsChanged)
    Q_PROPERTY(CraneButton *armDown READ armDown WRITE setArmDown NOTIFY buttonsChanged)
    Q_PROPERTY(int currentPressedEventId READ currentPressedEventId NOTIFY currentPressedEventIdChanged)
public:
    // Directions on the wire.
    enum Direction { Up = 1, Right = 3, Down = 5, Left = 7 };

    explicit LeverController(QQuickItem *parent = nullptr);

    void Initialize(CameraController *cameraController) override;
    void GameStart() override;
    void ReceiveEventData(const QJsonObject &json) override;

    // The direction of a point relative to the lever's pivot, y up: 1 up, 3 right, 5 down,
    // 7 left; on a diagonal right or left.
    static int DirectionOf(QPointF fromPivot);

protected:
    // Arrows push the lever that way; Space and Enter lower the arm.
    std::optional<KeyPoint> KeyTarget(int key) const override;

public:

    CraneButton *armMove() const { return m_ArmMove; }
    CraneButton *armDown() const { return m_ArmDown; }
    void setArmMove(CraneButton *b);
    void setArmDown(CraneButton *b);
    int currentPressedEventId() const { return m_CurrentPressedEventId; }

    QPointer<CraneButton> m_ArmMove, m_ArmDown;
    QList<EventIdAndSprite> m_SpriteList;
    bool m_CatchStart = false;
    static inline const QString CatchButton = QStringLiteral("catch");

Q_SIGNALS:
    void currentPressedEventIdChanged();

private:
    void setDirection(int id);
    void leverDown(const CraneTouch &touch);
    void evaluate(const CraneTouch &touch);
    // Sends the stop and move of a new direction; true when it changed.
    bool steer(const CraneTouch &touch);
    // The pressed picture of the current direction.
    void showDirection();
    void leverUp();
    void armDownPressed();

    int m_CurrentPressedEventId = 0;
};
