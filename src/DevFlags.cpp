#include "DevFlags.h"

#include "frame/DF.h"
#include "frame/UiText.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "dialogs/SimpleDialogs.h"
#include "i18n/SelectLanguageDialog.h"

QStringList DevFlags::DialogNames()
{
    return {QStringLiteral("demo"), QStringLiteral("ok-cancel"), QStringLiteral("retry"), QStringLiteral("select-language")};
}

bool DevFlags::ShowDialog(const QString &name)
{
    DialogManager *dm = DialogManager::Instance();
    if (name == QStringLiteral("demo")) {
        auto *d = dm->GetOrCreateDialog<MultiButtonDialog>();
        if (!d)
            return false;
        // Texts of the current language, so the look can be checked in each.
        d->Initialize(UiText::Get(QStringLiteral("booth_keep_after_dialog_description_confirm_title")),
                      UiText::Get(QStringLiteral("booth_keep_after_dialog_description_confirm")).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                      QList<MultiButtonDialogElement>{MultiButtonDialogElement::Create(UiText::Get(QStringLiteral("charge_button_text")), DF::BaseColor),
                                                      MultiButtonDialogElement::Create(UiText::Get(QStringLiteral("dialog_close")))});
        d->ShowDialog(true);
        return true;
    }
    if (name == QStringLiteral("ok-cancel")) {
        auto *d = dm->GetOrCreateDialog<MultiButtonDialog>();
        if (!d)
            return false;
        d->OkCancelInitialize(UiText::Get(QStringLiteral("alert_game_back_button_nowplaying_caption")),
                              UiText::Get(QStringLiteral("alert_game_back_button_nowplaying")));
        d->ShowDialog(true);
        return true;
    }
    if (name == QStringLiteral("select-language")) {
        auto *d = dm->GetOrCreateDialog<SelectLanguageDialog>(QStringLiteral("SelectLanguage"));
        if (!d)
            return false;
        d->Initialize(true);
        d->ShowDialog(true);
        return true;
    }
    if (name == QStringLiteral("retry")) {
        auto *d = dm->GetOrCreateDialog<RetryDialog>();
        if (!d)
            return false;
        d->Initialize(true);
        d->ShowDialog(true);
        return true;
    }
    return false;
}
