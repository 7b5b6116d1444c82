/*
 * Declares an item that takes its three buttons as QML properties and gives out the current camera
 * as a plain int. The property setters go through setButton, which wires the button's click to
 * SetSelectCamera. Initialize acts on the buttons present at that moment, so they must be set
 * before it. A switch to Front, Side or Top through SetSelectCamera is announced twice, by signal
 * for QML and by OnSelectedChanged for C++.
 */
#pragma once
// The camera switch: three buttons (front, side, top), the selected camera and the
// cameras that report a fault. It decides nothing about the stream; the play screen
// listens to OnSelectedChanged and consults the fault marks.
#include "play/CameraButton.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <optional>

class CameraController : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CameraButton *frontButton READ frontButton WRITE setFrontButton NOTIFY buttonsChanged)
    Q_PROPERTY(CameraButton *sideButton READ sideButton WRITE setSideButton NOTIFY buttonsChanged)
    Q_PROPERTY(CameraButton *topButton READ topButton WRITE setTopButton NOTIFY buttonsChanged)
    Q_PROPERTY(int currentCameraType READ currentCameraType NOTIFY currentCameraTypeChanged)
public:
    // The numbers matter: slots are computed as value minus 1, and 1 to 3 is the range accepted as
    // a camera.
    enum class CameraType { None = 0, Front = 1, Side = 2, Top = 3 };
    Q_ENUM(CameraType)

    explicit CameraController(QQuickItem *parent = nullptr);

    void Initialize(bool hideTopButton);
    void SetSelectCamera(CameraType type);
    Q_INVOKABLE void setSelectCamera(int type);
    void InitializeCameraErrors();
    // `type` is a camera number as the booth reports it; others are ignored.
    void SetCameraStatus(bool isError, int type);
    bool getCameraStatus(CameraType type);
    void UpdateImages();

    CameraType CurrentCameraType = CameraType::None;
    // Null when None is selected, when the chosen camera has no button, or after the button is
    // destroyed.
    QPointer<CameraButton> SelectedButton;
    std::function<void(CameraType)> OnSelectedChanged;

    CameraButton *FrontButton() const { return m_buttons[0]; }
    CameraButton *SideButton() const { return m_buttons[1]; }
    CameraButton *TopButton() const { return m_buttons[2]; }
    CameraButton *ButtonOf(CameraType type) const;
    bool TopButtonHidden() const { return m_hideTopButton; }

    CameraButton *frontButton() const { return FrontButton(); }
    CameraButton *sideButton() const { return SideButton(); }
    CameraButton *topButton() const { return TopButton(); }
    void setFrontButton(CameraButton *b) { setButton(CameraType::Front, b); }
    void setSideButton(CameraButton *b) { setButton(CameraType::Side, b); }
    void setTopButton(CameraButton *b) { setButton(CameraType::Top, b); }
    int currentCameraType() const { return static_cast<int>(CurrentCameraType); }

Q_SIGNALS:
    void buttonsChanged();
    void currentCameraTypeChanged();

private:
    void setButton(CameraType type, CameraButton *button);
    void setCurrent(CameraType type);
    std::map<CameraType, bool> &errors();

    QPointer<CameraButton> m_buttons[3];
    // The same buttons as m_buttons, keyed by type; setButton writes both.
    std::map<CameraType, QPointer<CameraButton>> m_CameraButtons;
    // Empty until errors() or InitializeCameraErrors first runs.
    std::optional<std::map<CameraType, bool>> m_CameraErrorStatus;
    bool m_hideTopButton = false;
};
