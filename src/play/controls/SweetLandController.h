#pragma once
// Scoop and drop (SweetLand). The server ends each move by itself; the client sends no stop.
#include "play/controls/CraneController.h"

class SweetLandController : public CraneController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CraneButton *armScoopButton READ armScoopButton WRITE setArmScoopButton NOTIFY buttonsChanged)
    Q_PROPERTY(CraneButton *armDropButton READ armDropButton WRITE setArmDropButton NOTIFY buttonsChanged)
public:
    explicit SweetLandController(QQuickItem *parent = nullptr) : CraneController(parent) {}

    void Initialize(CameraController *cameraController) override;
    void GameStart() override;
    void ReceiveEventData(const QJsonObject &json) override;

    CraneButton *armScoopButton() const { return m_ArmScoopButton; }
    CraneButton *armDropButton() const { return m_ArmDropButton; }
    void setArmScoopButton(CraneButton *b);
    void setArmDropButton(CraneButton *b);

    QPointer<CraneButton> m_ArmScoopButton, m_ArmDropButton;
    bool isActive = false; // a press is taken
    bool isEnable = false; // a press is down
    // The mode in which the user scoops again after every drop.
    static inline const QString FreeMode = QStringLiteral("free");

private:
    void ButtonDown(int id) override;
    void ButtonUp(int id) override;

};
