#pragma once
// Base of every dialog: show and close with a short grow/shrink, one close callback.
#include "frame/Routine.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class DialogBase : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool closeDialogWhenBackgroundClicked MEMBER m_CloseDialogWhenBackgroundClicked)
    Q_PROPERTY(bool closeDialogWhenPrevButtonClicked MEMBER m_CloseDialogWhenPrevButtonClicked)
public:
    static constexpr double ANIMATION_TIME = 0.125;

    explicit DialogBase(QQuickItem *parent = nullptr);

    virtual void OnOrientationChanged(bool isLandscape);
    virtual void ShowDialog(bool isForceShow, std::function<void(bool)> onDialogClosed = {});
    void ShowDialog(std::function<void(bool)> onDialogClosed = {}) { ShowDialog(false, std::move(onDialogClosed)); }
    Q_INVOKABLE virtual void CloseDialog(bool isOkSelect = false);
    // Shows `dialog` and yields its answer (isOk) once it closes. Not OK when it was never
    // shown (a transition dropped it), was shown again for someone else, or went away.
    // Stopping the awaiting routine while the dialog still waits for this answer closes it.
    static Routine<bool> ShowAndWait(QPointer<DialogBase> dialog, bool isForceShow = false);

    bool IsActive() const { return isVisible(); }
    bool IsEndAnimation() const { return m_IsEndAnimation; }
    double CurrentScale() const { return m_CurrentScale; }

    // Set by the dialog manager.
    std::function<void(DialogBase *)> m_OnShowDialog;
    std::function<void(DialogBase *)> m_OnCloseDialog;

    bool m_CloseDialogWhenBackgroundClicked = true;
    bool m_CloseDialogWhenPrevButtonClicked = true;

protected:
    // After the grow animation has ended (dialogs with per-frame work start it here).
    virtual void OnShown() {}
    RoutineOwner &Routines() { return m_routines; }

private:
    Routine<> Animate(double endScale, bool endActive);
    void StartAnimation(double endScale, bool endActive);

    std::function<void(bool)> m_OnDialogClosed;
    double m_ElapsedTime = 0;
    double m_CurrentScale = 0;
    bool m_IsEndAnimation = true;
    bool m_closing = false;
    RoutineOwner m_animation;
    RoutineOwner m_routines;
};
