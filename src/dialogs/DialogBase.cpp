/*
 * Shows and closes a dialog and reports its answer through a callback. ShowDialog stores the
 * callback, notifies the manager and starts the growing animation; CloseDialog notifies the
 * manager, calls the callback and hides the item shortly after. ShowAndWait wraps this pair for
 * routines that await the answer. Starting an animation stops the previous one, and m_closing
 * blocks a second close until the item is hidden or shown again.
 */
#include "dialogs/DialogBase.h"

#include "dialogs/DialogManager.h"
#include "frame/FrameDriver.h"
#include "frame/SceneManager.h"

#include <algorithm>

DialogBase::DialogBase(QQuickItem *parent) : QQuickItem(parent)
{
    setVisible(false);
    setScale(0);
}

void DialogBase::OnOrientationChanged(bool isLandscape)
{
    Q_UNUSED(isLandscape);
}

void DialogBase::ShowDialog(bool isForceShow, std::function<void(bool)> onDialogClosed)
{
    SceneManager *sm = SceneManager::Instance();
    if (sm->IsTransition() && !isForceShow)
        return; // the callback is never called
    DialogManager *dm = DialogManager::Instance();
    if (sm->CurrentScene() && sm->CurrentScene()->Name() == QStringLiteral("SceneGame")) {
        // The play screen shows one dialog at a time.
        const auto visible = dm->VisibleDialogs();
        // The list is a copy, so each CloseDialog can take its dialog off the manager's own list
        // during the loop.
        for (DialogBase *d : visible)
            if (d != this)
                d->CloseDialog(false);
    }
    if (IBusyIndicator *indicator = sm->Indicator(); indicator && indicator->IsVisible())
        indicator->ForceHide();
    // An orientation change puts the layer in another match mode, so every show sets this one
    // again.
    dm->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    // A callback left from an earlier show is dropped without a call; ShowAndWait notices that by
    // its expired listener.
    m_OnDialogClosed = std::move(onDialogClosed);
    m_closing = false;
    if (m_OnShowDialog)
        m_OnShowDialog(this);
    setVisible(true);
    StartAnimation(1.0, true);
}

Routine<bool> DialogBase::ShowAndWait(QPointer<DialogBase> dialog, bool isForceShow)
{
    if (!dialog)
        co_return false;
    auto answer = std::make_shared<std::optional<bool>>();
    // Held only by the close callback: once it is gone unanswered, no answer will come.
    auto listener = std::make_shared<int>(0);
    const std::weak_ptr<int> listening = listener;
    dialog->ShowDialog(isForceShow, [answer, listener](bool isOk) { *answer = isOk; });
    // If the routine kept its own reference, the listener would never expire and a dropped or
    // replaced request would be awaited for ever.
    listener.reset();
    struct CloseWhenAbandoned {
        QPointer<DialogBase> dialog;
        std::weak_ptr<int> listening;
        std::shared_ptr<std::optional<bool>> answer;
        ~CloseWhenAbandoned()
        {
            // Matters when the routine is destroyed in mid-wait. After a normal end there is an
            // answer or the listener has expired, so nothing is closed.
            if (dialog && !answer->has_value() && !listening.expired())
                dialog->CloseDialog(false);
        }
    } guard{dialog, listening, answer};
    const auto settled = [answer, listening] { return answer->has_value() || listening.expired(); };
    co_await waitUntil(settled);
    co_return answer->value_or(false);
}

void DialogBase::CloseDialog(bool isOkSelect)
{
    // A second close while shrinking would report twice (and unlist another dialog).
    if (!isVisible() || m_closing)
        return;
    m_closing = true;
    if (m_OnCloseDialog)
        m_OnCloseDialog(this);
    // Moved out and cleared before the call, so the answer is given once and the captured state is
    // released when this function returns.
    auto callback = std::move(m_OnDialogClosed);
    m_OnDialogClosed = {};
    if (callback)
        callback(isOkSelect);
    // The scale drops to 0 at once. Animate then counts from 0 and keeps the item visible for
    // another 0.125 s.
    m_CurrentScale = 0;
    setScale(0);
    StartAnimation(0.0, false);
}

void DialogBase::StartAnimation(double endScale, bool endActive)
{
    m_animation.stopAll();
    m_animation.start(Animate(endScale, endActive));
}

Routine<> DialogBase::Animate(double endScale, bool endActive)
{
    m_IsEndAnimation = false;
    const double startScale = 0.0;
    // A dialog shown again at full scale starts at 0.125 s elapsed, so it finishes on the next
    // frame.
    m_ElapsedTime = m_CurrentScale * ANIMATION_TIME;
    while (true) {
        co_await nextFrame();
        m_ElapsedTime += FrameDriver::instance().deltaTime();
        // The factor 8 is 1 / ANIMATION_TIME and must change with it. A growing dialog stands at
        // 0.4 after 0.05 s and reaches 1 at 0.125 s.
        const double t = std::clamp(m_ElapsedTime * 8.0, 0.0, 1.0);
        m_CurrentScale = startScale + (endScale - startScale) * t;
        setScale(m_CurrentScale);
        if (m_ElapsedTime >= ANIMATION_TIME) {
            setVisible(endActive);
            if (!endActive)
                m_closing = false;
            m_IsEndAnimation = true;
            if (endActive)
                OnShown();
            co_return;
        }
    }
}
