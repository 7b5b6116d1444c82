/*
 * Runs a save and, while it fails, asks the user whether to try again. The saving functions all
 * end in the loop of SaveOrAskAwaiting: a plain save is first wrapped as a routine, and callers
 * outside routines leave the exchange to the scene manager. A separate one-button notice is shown
 * the same way.
 */
#include "dialogs/StoreSave.h"

#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "storage/Preferences.h"

#include <QPointer>

namespace {
Routine<bool> now(std::function<bool()> save)
{
    co_return save();
}
}

Routine<bool> StoreSave::SaveOrAsk(std::function<bool()> save)
{
    if (!save)
        save = [] { return Preferences::Save(); };
    // Named, not a lambda temporary inside the co_await: GCC 12 corrupted the heap with that.
    const std::function<Routine<bool>()> attempt = [save] { return now(save); };
    co_return co_await SaveOrAskAwaiting(attempt);
}

Routine<bool> StoreSave::SaveOrAskAwaiting(std::function<Routine<bool>()> save)
{
    while (!(co_await save())) {
        // Looked up on each round, so a dialog destroyed since the last one is made anew.
        QPointer<MultiButtonDialog> dialog = DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>(QStringLiteral("StoreSaveDialog"));
        if (!dialog)
            co_return false;
        dialog->OkCancelInitialize(UiText::Get(QStringLiteral("dialog_save_failed_caption")), UiText::Get(QStringLiteral("dialog_save_failed")),
                                   UiText::Get(QStringLiteral("dialog_retry_close")), UiText::Get(QStringLiteral("dialog_close")), false);
        // A dialog that was dropped or went away also answers false, which ends the loop instead
        // of asking again.
        const bool retry = co_await DialogBase::ShowAndWait(QPointer<DialogBase>(dialog.data()), true);
        if (!retry)
            co_return false;
    }
    co_return true;
}

void StoreSave::SaveOrAskLater(std::function<bool()> save)
{
    SceneManager::Instance()->Routines().start(SaveOrAsk(std::move(save)));
}

void StoreSave::TellSecretsInFile()
{
    // The lambda must stay free of captures: they would live in tell, which is gone once this
    // function returns, while the routine may still be waiting on the dialog.
    auto tell = []() -> Routine<> {
        QPointer<MultiButtonDialog> dialog = DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>(QStringLiteral("SecretInFileDialog"));
        if (!dialog)
            co_return;
        dialog->Initialize(UiText::Get(QStringLiteral("dialog_secret_in_file_caption")), UiText::Get(QStringLiteral("dialog_secret_in_file")),
                           UiText::Get(QStringLiteral("ok")), false);
        co_await DialogBase::ShowAndWait(QPointer<DialogBase>(dialog.data()), true);
    };
    SceneManager::Instance()->Routines().start(tell());
}
