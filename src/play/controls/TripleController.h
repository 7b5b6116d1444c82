/*
 * Holds the three buttons and the press gate of the turn, on top of the base class's exchange with
 * the server. The buttons can be set from QML, and Initialize builds the base class's list from
 * those present at that moment, so they have to be in place before it runs.
 */
#pragma once
// Three steps (ClenaWide): across, then the left arm, then the right arm; one press per step.
#include "play/controls/CraneController.h"

class TripleController : public CraneController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CraneButton *horizontalButton READ horizontalButton WRITE setHorizontalButton NOTIFY buttonsChanged)
    Q_PROPERTY(CraneButton *leftArmButton READ leftArmButton WRITE setLeftArmButton NOTIFY buttonsChanged)
    Q_PROPERTY(CraneButton *rightArmButton READ rightArmButton WRITE setRightArmButton NOTIFY buttonsChanged)
public:
    explicit TripleController(QQuickItem *parent = nullptr) : CraneController(parent) { m_CountdownOnlyInPlay = true; }

    void Initialize(CameraController *cameraController) override;
    void GameStart() override;
    void ReceiveEventData(const QJsonObject &json) override;

    CraneButton *horizontalButton() const { return m_HorizontalButton; }
    CraneButton *leftArmButton() const { return m_LeftArmButton; }
    CraneButton *rightArmButton() const { return m_RightArmButton; }
    void setHorizontalButton(CraneButton *b);
    void setLeftArmButton(CraneButton *b);
    void setRightArmButton(CraneButton *b);

    // Each pointer turns null when its button is destroyed, hence the tests before use.
    QPointer<CraneButton> m_HorizontalButton, m_LeftArmButton, m_RightArmButton;
    // Wait between the end of one step and the opening of the next button.
    double delayTime = NextButtonDelay;
    // A press is taken (one per step).
    bool isActive = false;

private:
    void ButtonDown(int id) override;
    void ButtonUp(int id) override;
};
