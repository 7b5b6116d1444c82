/*
 * Fills the dialog's texts by writing the dynamic "text" property of items that the QML side
 * assigns. Default button labels go in first, both on completion and again before each request;
 * the caption and description follow when the server's answer reaches Apply. An item that was not
 * assigned is skipped when written and reads back as an empty string.
 */
#include "play/PlayHistoryDialog.h"

#include "api/ApiCalls.h"
#include "api/NetworkManager.h"
#include "frame/UiText.h"

namespace {
void setText(QQuickItem *item, const QString &text)
{
    if (item)
        item->setProperty("text", text);
}
QString textOf(QQuickItem *item)
{
    return item ? item->property("text").toString() : QString();
}
}

void PlayHistoryDialog::componentComplete()
{
    DialogBase::componentComplete();
    setText(m_OkButtonText, UiText::Get(QStringLiteral("ok")));
    setText(m_CancelButtonText, UiText::Get(QStringLiteral("dialog_cancel")));
}

QString PlayHistoryDialog::Caption() const { return textOf(m_Caption); }
QString PlayHistoryDialog::Description() const { return textOf(m_Description); }
QString PlayHistoryDialog::OkText() const { return textOf(m_OkButtonText); }
QString PlayHistoryDialog::CancelText() const { return textOf(m_CancelButtonText); }

void PlayHistoryDialog::SetErrorMsg()
{
    setText(m_OkButtonText, UiText::Get(QStringLiteral("ok")));
    setText(m_CancelButtonText, UiText::Get(QStringLiteral("dialog_cancel")));
    // Owned by the pipeline, which outlives the dialog; the answer may come after a close.
    QPointer<PlayHistoryDialog> self(this);
    NetworkManager::Instance()->Routines().start(NetworkManager::Instance()->Run(
        ApiCalls::GetPlayHistoryErrorMessage(), [self](std::optional<GetPlayHistoryDialogResult> rec) {
            // A null self means the dialog is gone, an empty rec that no record came; either way
            // the shown texts stay.
            if (self && rec)
                self->Apply(*rec);
        }));
}

void PlayHistoryDialog::Apply(const GetPlayHistoryDialogResult &res)
{
    if (!res.result)
        return;
    setText(m_Caption, res.title);
    // The caption is already replaced here, so an empty list leaves the new title above the former
    // description.
    if (res.listData.isEmpty())
        return;
    QStringList parts;
    // Entries "a<br>b" and "c" become a, b on its own line, an empty line, then c.
    for (const DescriptionData &d : res.listData)
        parts << QString(d.msg).replace(QStringLiteral("<br>"), QStringLiteral("\n"));
    setText(m_Description, parts.join(QStringLiteral("\n\n")));
}
