#pragma once
// What the scene manager needs from layers that come later (dialogs, busy indicator,
// purchase window, token check). Each is plugged in by its owner; absent means "none".
#include <QString>

enum class DeviceOrientation { Portrait, LandscapeLeft };

class IDialogLayer
{
public:
    virtual ~IDialogLayer() = default;
    virtual bool IsAnyDialogVisible() const = 0;
    // The back key while a dialog is visible: closes it as not-OK if it allows that.
    virtual void OnBackKey() = 0;
    virtual void UpdateCanvasScaler(bool isLandscape) = 0;
};

class IBusyIndicator
{
public:
    virtual ~IBusyIndicator() = default;
    virtual bool IsVisible() const = 0;
    virtual void ForceHide() = 0;
    virtual void Show(bool isTransparent = false) = 0;
    virtual void Hide(bool isForceHide = false) = 0;
};

class IPurchaseWindow
{
public:
    virtual ~IPurchaseWindow() = default;
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;
    virtual void OnOrientationChanged(DeviceOrientation orientation) = 0;
    virtual void SetMarginEnabled(bool enabled) = 0;
};

// Runs before gated transitions. Returns true when it took the request over; it then
// calls SceneManager::TransitionUngated itself once the check has passed.
class ITransitionGate
{
public:
    virtual ~ITransitionGate() = default;
    virtual bool Intercept(const QString &nextSceneName, bool initialize) = 0;
};
