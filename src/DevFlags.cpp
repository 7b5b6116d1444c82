#include "DevFlags.h"

#include "frame/DF.h"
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
        d->Initialize(QStringLiteral("ポイントが足りません"),
                      QStringLiteral("このブースをプレイするには 100MP が必要です。\r\nポイントを購入してからもう一度お試しください。").replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                      QList<MultiButtonDialogElement>{MultiButtonDialogElement::Create(QStringLiteral("ポイントを購入する"), DF::BaseColor),
                                                      MultiButtonDialogElement::Create(QStringLiteral("閉じる"))});
        d->ShowDialog(true);
        return true;
    }
    if (name == QStringLiteral("ok-cancel")) {
        auto *d = dm->GetOrCreateDialog<MultiButtonDialog>();
        if (!d)
            return false;
        d->OkCancelInitialize(QStringLiteral("確認"), QStringLiteral("このブースの予約を取り消しますか？"));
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
