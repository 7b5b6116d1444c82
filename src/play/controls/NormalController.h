#pragma once
// Two steps, used by most models: button 1 moves the claw across, button 2 moves it back.
#include "play/controls/CraneController.h"

class NormalController : public CraneController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CraneButton *verticalButton READ verticalButton WRITE setVerticalButton NOTIFY buttonsChanged)
    Q_PROPERTY(CraneButton *topButton READ topButton WRITE setTopButton NOTIFY buttonsChanged)
public:
    explicit NormalController(QQuickItem *parent = nullptr) : CraneController(parent) { m_CountdownOnlyInPlay = true; }

    void Initialize(CameraController *cameraController) override;
    void GameStart() override;
    void ReceiveEventData(const QJsonObject &json) override;

    CraneButton *verticalButton() const { return m_VerticalButton; }
    CraneButton *topButton() const { return m_TopButton; }
    void setVerticalButton(CraneButton *b);
    void setTopButton(CraneButton *b);

    QPointer<CraneButton> m_VerticalButton, m_TopButton;
    // Button 1's looks for a claw that starts on the left (moves right) or on the right.
    static inline const QString RightReleased = QStringLiteral("right:released");
    static inline const QString RightPressed = QStringLiteral("right:pressed");
    static inline const QString LeftReleased = QStringLiteral("left:released");
    static inline const QString LeftPressed = QStringLiteral("left:pressed");
    double delayTime = NextButtonDelay;

private:
    void ButtonDown(int id) override;
    void ButtonUp(int id) override;
};
