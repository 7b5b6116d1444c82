#include "DevFlags.h"

#include "frame/DF.h"
#include "frame/UiText.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "dialogs/SimpleDialogs.h"
#include "i18n/SelectLanguageDialog.h"
#include "play/payment/Assist.h"
#include "play/payment/ContinueKeepDialogs.h"
#include "play/payment/PlayPaymentDialog.h"
#include "startup/SceneLogin.h"

QStringList DevFlags::DialogNames()
{
    return {QStringLiteral("demo"), QStringLiteral("ok-cancel"), QStringLiteral("retry"), QStringLiteral("select-language"),
            // Play payment, continue, keep and assist.
            QStringLiteral("play-payment"), QStringLiteral("play-payment-continue"), QStringLiteral("continue"),
            QStringLiteral("booth-keep-offer"), QStringLiteral("booth-keep"), QStringLiteral("assist"),
            QStringLiteral("guest-warning")};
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
    // Play payment, continue, keep and assist, with sample tickets of every kind.
    if (name == QStringLiteral("play-payment") || name == QStringLiteral("play-payment-continue")) {
        auto *d = dm->GetOrCreateDialog<PlayPaymentDialog>();
        if (!d)
            return false;
        CheckPlayPaymentResult sample;
        sample.result = true;
        const char *kinds[] = {"login", "event", "new", "hoten", "subscription"};
        for (int i = 0; i < 5; ++i) {
            TicketData t;
            t.id = 100 + i;
            t.kind = QString::fromLatin1(kinds[i]);
            t.limitDate = QStringLiteral("2027/01/%1 23:59").arg(10 + i);
            sample.listData.append(t);
        }
        const bool isContinue = name == QStringLiteral("play-payment-continue");
        d->Initialize(sample, !isContinue, isContinue ? std::optional<double>(12.0) : std::nullopt);
        d->ShowDialog(true);
        return true;
    }
    if (name == QStringLiteral("continue")) {
        auto *d = dm->GetOrCreateDialog<ContinueDialog>();
        if (!d)
            return false;
        d->setContinueTime(20);
        d->ShowDialog(true, [](bool) {});
        return true;
    }
    if (name == QStringLiteral("booth-keep-offer") || name == QStringLiteral("booth-keep")) {
        auto *d = dm->GetOrCreateDialog<BoothKeepDialog>();
        if (!d)
            return false;
        const bool keep = name == QStringLiteral("booth-keep");
        d->ModeChangeDialog(keep ? 180 : 20, keep, QStringLiteral("100") + UiText::Get(QStringLiteral("icp")));
        d->ShowDialog(true, [](bool) {});
        return true;
    }
    if (name == QStringLiteral("guest-warning")) {
        auto *d = SceneLogin::PrepareGuestWarning();
        if (!d)
            return false;
        d->ShowDialog(true);
        return true;
    }
    if (name == QStringLiteral("assist")) {
        auto *d = dm->GetOrCreateDialog<AssistDialog>();
        if (!d)
            return false;
        d->ShowDialog(true);
        return true;
    }
    return false;
}
