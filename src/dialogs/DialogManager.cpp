/*
 * Makes named dialogs from their QML assets on the dialog layer and manages what surrounds them
 * while they show. The callbacks installed at creation lead back to OnShow and OnClose, which
 * update the visible list, the click guard and the enabled state of dialogs and screens together.
 * The list runs from the earliest shown to the latest, whose entry is the top one. Two flags, now
 * and old, turn shows and closes into edges that polling screens read once. No dialog can be made
 * without a layer, so SetLayer has to come first.
 */
#include "dialogs/DialogManager.h"

#include "frame/ComponentLoader.h"
#include "frame/DF.h"
#include "dialogs/DialogLayer.h"
#include "frame/Environment.h"
#include "frame/FrameDriver.h"
#include "frame/SceneManager.h"
#include "log/Log.h"

#include <QQmlComponent>

DialogManager::DialogManager()
{
    SceneManager::Instance()->SetDialogLayer(this);
}

DialogManager::~DialogManager()
{
    // The dialogs it made go with it, before the window they are drawn in (their pictures'
    // textures belong to that window). A routine still waiting on one holds a guarded pointer.
    for (const QPointer<DialogBase> &d : std::as_const(m_Dialogs)) {
        if (!d)
            continue;
        // Cleared first, so that a dialog being destroyed cannot call OnShow or OnClose on a
        // manager that is itself going away.
        d->m_OnShowDialog = {};
        d->m_OnCloseDialog = {};
        delete d.data();
    }
    if (SceneManager::HasInstance())
        SceneManager::Instance()->SetDialogLayer(nullptr);
}

void DialogManager::SetLayer(DialogLayer *layer)
{
    m_layer = layer;
    if (layer)
        connect(layer->Guard(), &ClickGuard::clicked, this, &DialogManager::OnClickGuard, Qt::UniqueConnection);
}

DialogBase *DialogManager::GetOrCreateDialog(const QString &className, const QString &dialogName)
{
    // The class picks the asset and the name picks the instance: StoreSave asks for
    // MultiButtonDialog as StoreSaveDialog and as SecretInFileDialog, which gives two dialogs from
    // one asset.
    const QString name = dialogName.isEmpty() ? className : dialogName;
    // A dialog destroyed meanwhile reads as null here, so it is made again and the insert below
    // replaces its stale entry.
    if (DialogBase *existing = m_Dialogs.value(name))
        return existing;
    const std::unique_ptr<QQmlComponent> component = m_layer
        ? ComponentLoader::load(Environment::Instance()->AssetPath(QStringLiteral("Dialogs/") + className + QStringLiteral(".qml")))
        : nullptr;
    // Also reached when no layer is set. Nothing is stored on failure, so the next call tries
    // again.
    if (!component) {
        qCWarning(lcDialogs, "no dialog asset for %s", qPrintable(className));
        return nullptr;
    }
    auto *dialog = ComponentLoader::create<DialogBase>(*component, m_layer);
    if (!dialog)
        return nullptr;
    dialog->setObjectName(name);
    dialog->m_OnShowDialog = [this](DialogBase *d) { OnShow(d); };
    dialog->m_OnCloseDialog = [this](DialogBase *d) { OnClose(d); };
    dialog->setVisible(false);
    SetInteractiveGuardButton(true);
    m_Dialogs.insert(name, dialog);
    return dialog;
}

DialogBase *DialogManager::VisibleDialog() const
{
    for (const auto &d : m_VisibleDialogs)
        if (d)
            return d;
    return nullptr;
}

QList<DialogBase *> DialogManager::VisibleDialogs() const
{
    QList<DialogBase *> out;
    for (const auto &d : m_VisibleDialogs)
        if (d)
            out << d;
    return out;
}

void DialogManager::OnShow(DialogBase *dialog)
{
    // With a dialog already up, old becomes true too, so IsShowDialog reports no second opening.
    m_IsShowDialogOld = m_IsShowDialogNow;
    m_IsShowDialogNow = true;
    SetVisibleClickGuard(true);
    m_shownAt = FrameDriver::instance().realtime();
    // Removing before appending keeps a dialog in the list once: showing A, B, then A again leaves
    // B, A with A on top.
    m_VisibleDialogs.removeAll(dialog);
    m_VisibleDialogs.append(dialog);
    if (QQuickItem *top = m_layer->childItems().last(); top != dialog)
        dialog->stackAfter(top); // drawn over the dialogs shown before it
    UpdateModality();
}

void DialogManager::UpdateModality()
{
    // The top dialog is modal to the keyboard and a screen reader too: what is behind it takes
    // no focus and no presses (Tab skips disabled items) until it closes.
    DialogBase *top = m_VisibleDialogs.isEmpty() ? nullptr : m_VisibleDialogs.last().data();
    for (const QPointer<DialogBase> &d : std::as_const(m_VisibleDialogs))
        if (d)
            d->setEnabled(d == top);
    if (top)
        top->setEnabled(true);
    if (SceneManager::HasInstance())
        if (QQuickItem *screens = SceneManager::Instance()->UiParent())
            screens->setEnabled(!top);
}

void DialogManager::OnClose(DialogBase *dialog)
{
    if (m_VisibleDialogs.isEmpty())
        return;
    m_IsShowDialogNow = false;
    // The closing dialog leaves the list, whichever position it holds.
    m_VisibleDialogs.removeAll(dialog);
    // Entries of destroyed dialogs go as well; one left at the end would make UpdateModality see
    // no top dialog and enable the screens.
    m_VisibleDialogs.removeAll(nullptr);
    if (m_VisibleDialogs.isEmpty())
        SetVisibleClickGuard(false);
    UpdateModality();
}

void DialogManager::OnClickGuard()
{
    DialogBase *visible = VisibleDialog();
    if (!visible) {
        m_IsShowDialogOld = m_IsShowDialogNow;
        m_IsShowDialogNow = false;
        SetVisibleClickGuard(false);
        return;
    }
    // realtime() is in seconds, the limit in milliseconds: shown at 12.0, a tap at 12.3 counts 300
    // and is ignored, one at 12.5 counts 500 and may close.
    const double sinceShownMs = (FrameDriver::instance().realtime() - m_shownAt) * 1000.0;
    if (sinceShownMs >= NOT_CLOSE_TIME && visible->m_CloseDialogWhenBackgroundClicked) {
        m_IsShowDialogOld = m_IsShowDialogNow;
        m_IsShowDialogNow = false;
        visible->CloseDialog(false);
    }
}

void DialogManager::OnBackKey()
{
    DialogBase *visible = VisibleDialog();
    if (visible && visible->m_CloseDialogWhenPrevButtonClicked)
        visible->CloseDialog(false);
}

bool DialogManager::IsShowDialog()
{
    // Reading the edge uses it up: old catches up with now, so a second caller gets false.
    if (m_IsShowDialogNow && !m_IsShowDialogOld) {
        m_IsShowDialogOld = true;
        return true;
    }
    return false;
}

bool DialogManager::IsCloseDialog()
{
    if (!m_IsShowDialogNow && m_IsShowDialogOld) {
        m_IsShowDialogOld = false;
        return true;
    }
    return false;
}

void DialogManager::SetScreenMatchMode(CanvasScaler::ScreenMatchMode mode)
{
    if (m_layer)
        m_layer->setScreenMatchMode(mode);
}

void DialogManager::SetInteractiveGuardButton(bool value)
{
    if (m_layer)
        m_layer->Guard()->setEnabled(value);
}

bool DialogManager::IsVisibleClickGuard() const
{
    return m_layer && m_layer->Guard()->isVisible();
}

void DialogManager::SetVisibleClickGuard(bool visible)
{
    if (m_layer)
        m_layer->Guard()->setVisible(visible);
}

void DialogManager::UpdateCanvasScaler(bool isLandscape)
{
    if (m_layer) {
        // Replaces whatever mode SetScreenMatchMode chose before.
        m_layer->setScreenMatchMode(CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
        m_layer->UpdateFor(isLandscape);
    }
    if (DialogBase *d = VisibleDialog())
        d->OnOrientationChanged(isLandscape);
}
